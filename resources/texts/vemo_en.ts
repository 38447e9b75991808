<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ja">
  <context>
    <name>Vemo</name>
    <message>
      <location filename="../../base/textfile.cpp" />
      <source>パスにシフトJIS (CP932) で表せない文字があります</source>
      <translation>the path holds bytes that are not CP932</translation>
    </message>
    <message>
      <location filename="../../base/textfile.cpp" />
      <location filename="../../recovery/recovery.cpp" />
      <location filename="../../sound/soundfile.cpp" />
      <source>通常のファイルではありません</source>
      <translation>not a regular file</translation>
    </message>
    <message>
      <location filename="../../base/textfile.cpp" />
      <source>%1 より大きく、どのプロジェクトファイルよりも大きいファイルです</source>
      <translation>larger than %1, more than any project file holds</translation>
    </message>
    <message>
      <location filename="../../base/textfile.cpp" />
      <location filename="../../recovery/recovery.cpp" />
      <source>%1 バイトより大きいファイルです</source>
      <translation>larger than %1 bytes</translation>
    </message>
    <message>
      <location filename="../../base/textfile.cpp" />
      <source>共有フォルダにある他のユーザーのシンボリックリンクなので、たどりません</source>
      <translation>a symbolic link of another user in a shared folder, not followed</translation>
    </message>
    <message>
      <location filename="../../cli/main.cpp" />
      <source>ｖＥｍｏより</source>
      <translation>Vemo</translation>
    </message>
    <message>
      <location filename="../../cli/main.cpp" />
      <source>ｖＥｍｏエラー</source>
      <translation>Vemo error</translation>
    </message>
    <message>
      <location filename="../../cli/scenariojson.cpp" />
      <source>CP932 で表せない文字が含まれています。</source>
      <translation>Holds characters that CP932 cannot hold.</translation>
    </message>
    <message>
      <location filename="../../cli/scenariojson.cpp" />
      <source>cp932 の16進数が正しくありません。</source>
      <translation>The cp932 hex digits are wrong.</translation>
    </message>
    <message>
      <location filename="../../cli/scenariojson.cpp" />
      <source>文字列ではありません。</source>
      <translation>Not a string.</translation>
    </message>
    <message>
      <location filename="../../cli/scenariojson.cpp" />
      <source>プロジェクトファイルに書けない文字（二重引用符、改行、制御文字、CP932 の文字でないバイト）が含まれています。</source>
      <translation>Holds what a project file cannot hold (a double quote, a line break, a control character or a byte that is not a CP932 character).</translation>
    </message>
    <message>
      <location filename="../../cli/scenariojson.cpp" />
      <source>dir と name のオブジェクトではありません。</source>
      <translation>Not an object of dir and name.</translation>
    </message>
    <message>
      <location filename="../../cli/scenariojson.cpp" />
      <source>%1 から %2 の整数ではありません。</source>
      <translation>Not a whole number from %1 to %2.</translation>
    </message>
    <message>
      <location filename="../../cli/scenariojson.cpp" />
      <source>%1 は 1 ピクセル %2 twips のプロジェクトファイルから読み戻せません。</source>
      <translation>%1 does not read back from a project file of %2 twips a pixel.</translation>
    </message>
    <message>
      <location filename="../../cli/scenariojson.cpp" />
      <source>JSON の一番外側がオブジェクトではありません。</source>
      <translation>The outermost JSON value is not an object.</translation>
    </message>
    <message>
      <location filename="../../cli/scenariojson.cpp" />
      <source>オブジェクトではありません。</source>
      <translation>Not an object.</translation>
    </message>
    <message>
      <location filename="../../cli/scenariojson.cpp" />
      <source>配列ではありません。</source>
      <translation>Not an array.</translation>
    </message>
    <message>
      <location filename="../../cli/scenariojson.cpp" />
      <source>シーン %1 が二度あります。</source>
      <translation>Scene %1 is there twice.</translation>
    </message>
    <message>
      <location filename="../../cli/scenariojson.cpp" />
      <source>画像のファイル名がありません。</source>
      <translation>The picture has no file name.</translation>
    </message>
    <message>
      <location filename="../../cli/scenariojson.cpp" />
      <source>ゾーン %1 が二度あります。</source>
      <translation>Zone %1 is there twice.</translation>
    </message>
    <message>
      <location filename="../../cli/scenariojson.cpp" />
      <source>0 のゾーンは書けません。</source>
      <translation>A zone of command 0 cannot be written.</translation>
    </message>
    <message>
      <location filename="../../cli/scenariojson.cpp" />
      <source>4 つの整数の配列ではありません。</source>
      <translation>Not an array of 4 whole numbers.</translation>
    </message>
    <message>
      <location filename="../../forms/frmmain.cpp" />
      <source>最近使ったファイル(&amp;R)</source>
      <translation type="unfinished" />
    </message>
    <message>
      <location filename="../../forms/frmmain.cpp" />
      <location filename="../../forms/frmmap.cpp" />
      <source>ゾーン</source>
      <translation type="unfinished" />
    </message>
    <message>
      <location filename="../../forms/frmmain.cpp" />
      <source>どのゾーン</source>
      <translation type="unfinished" />
    </message>
    <message>
      <location filename="../../forms/frmmain.cpp" />
      <source>どのくらいの時間</source>
      <translation type="unfinished" />
    </message>
    <message>
      <location filename="../../forms/frmmain.cpp" />
      <source>コピーするゾーンがありません。ゾーンを選んでからコピーしてください。</source>
      <translation type="unfinished" />
    </message>
    <message>
      <location filename="../../forms/frmmain.cpp" />
      <source>ゾーン 1 からゾーン 9 まで、どれも使われているので、貼り付けられません。</source>
      <translation type="unfinished" />
    </message>
    <message>
      <location filename="../../forms/frmmain.cpp" />
      <source>背景のピクチャー</source>
      <translation type="unfinished" />
    </message>
    <message>
      <location filename="../../forms/frmmain.cpp" />
      <location filename="../../forms/frmmap.cpp" />
      <source>ビットマップ (*.bmp *.BMP)</source>
      <translation type="unfinished" />
    </message>
    <message>
      <location filename="../../forms/frmmain.cpp" />
      <source>）。編集はそのまま続けられます。
</source>
      <translation type="unfinished" />
    </message>
    <message>
      <location filename="../../forms/frmmain.cpp" />
      <source>Miralファイルを書き込みました。
</source>
      <translation type="unfinished" />
    </message>
    <message>
      <location filename="../../forms/frmmap.cpp" />
      <location filename="../../forms/frmplay.cpp" />
      <source>シーン</source>
      <translation type="unfinished" />
    </message>
    <message>
      <location filename="../../forms/frmmap.cpp" />
      <source>新しいゾーン (ゾーン</source>
      <translation type="unfinished" />
    </message>
    <message>
      <location filename="../../forms/frmmap.cpp" />
      <location filename="../../map/scenemap.cpp" />
      <source>入ったとき</source>
      <translation>On entry</translation>
    </message>
    <message>
      <location filename="../../forms/frmmap.cpp" />
      <source>時間が経ったとき</source>
      <translation type="unfinished" />
    </message>
    <message>
      <location filename="../../forms/frmmap.cpp" />
      <source>シーンの番号を変える</source>
      <translation type="unfinished" />
    </message>
    <message>
      <location filename="../../forms/frmpictu.cpp" />
      <source>ゾーン 1 からゾーン 9 まで、どれも使われています。新しいゾーンを描くには、どれかを削除してください。</source>
      <translation type="unfinished" />
    </message>
    <message>
      <location filename="../../forms/frmplay.cpp" />
      <source>シナリオが終了しました。</source>
      <translation type="unfinished" />
    </message>
    <message>
      <location filename="../../forms/frmplay.cpp" />
      <source>を待たずに繰り返すため、再生を止めました。(R: 最初から  Esc: 閉じる)</source>
      <translation type="unfinished" />
    </message>
    <message>
      <location filename="../../forms/frmplay.cpp" />
      <source>テスト再生 シーン</source>
      <translation type="unfinished" />
    </message>
    <message>
      <location filename="../../forms/frmplay.cpp" />
      <source>ファイルが指定されていません</source>
      <translation type="unfinished" />
    </message>
    <message>
      <location filename="../../forms/frmplay.cpp" />
      <source>ファイル名をこのシステムの名前に変換できません</source>
      <translation type="unfinished" />
    </message>
    <message>
      <location filename="../../forms/frmplay.cpp" />
      <source>音を出せないため、音なしで再生します。(</source>
      <translation type="unfinished" />
    </message>
    <message>
      <location filename="../../forms/frmplay.cpp" />
      <source>この音を再生できません: </source>
      <translation type="unfinished" />
    </message>
    <message>
      <location filename="../../forms/frmplay.cpp" />
      <source>画像を読み込めません
</source>
      <translation type="unfinished" />
    </message>
    <message>
      <location filename="../../forms/frmprob.cpp" />
      <source>問題の一覧</source>
      <translation type="unfinished" />
    </message>
    <message>
      <location filename="../../forms/frmprob.cpp" />
      <source>問題は見つかりません。</source>
      <translation type="unfinished" />
    </message>
    <message>
      <location filename="../../forms/frmprob.cpp" />
      <source>問題の一覧 (</source>
      <translation type="unfinished" />
    </message>
    <message>
      <location filename="../../forms/frmpublish.cpp" />
      <source>Webページの書き出し先のファイル</source>
      <translation type="unfinished" />
    </message>
    <message>
      <location filename="../../forms/frmpublish.cpp" />
      <source>Webページとして書き出し</source>
      <translation type="unfinished" />
    </message>
    <message>
      <location filename="../../forms/frmpublish.cpp" />
      <source>Webページを書き出す形を選んでください。</source>
      <translation type="unfinished" />
    </message>
    <message>
      <location filename="../../forms/frmpublish.cpp" />
      <source>次へ</source>
      <translation type="unfinished" />
    </message>
    <message>
      <location filename="../../forms/frmpublish.cpp" />
      <source>キャンセル</source>
      <translation type="unfinished" />
    </message>
    <message>
      <location filename="../../forms/frmpublish.cpp" />
      <source>Webページの書き出し先のフォルダ</source>
      <translation type="unfinished" />
    </message>
    <message>
      <location filename="../../forms/frmpublish.cpp" />
      <source>Webページを書き出しています...</source>
      <translation type="unfinished" />
    </message>
    <message>
      <location filename="../../forms/frmpublish.cpp" />
      <source>キャンセルしています...</source>
      <translation type="unfinished" />
    </message>
    <message>
      <location filename="../../map/graph.cpp" />
      <source>開始</source>
      <translation>start</translation>
    </message>
    <message>
      <location filename="../../map/graph.cpp" />
      <source>到達できない</source>
      <translation>unreachable</translation>
    </message>
    <message>
      <location filename="../../map/graph.cpp" />
      <source>終了</source>
      <translation>end</translation>
    </message>
    <message>
      <location filename="../../map/graph.cpp" />
      <location filename="../../problems/problems.cpp" />
      <source>シーン%1</source>
      <translation>Scene%1</translation>
    </message>
    <message>
      <location filename="../../map/layout.cpp" />
      <source>Graphvizを起動できません: %1</source>
      <translation>cannot start Graphviz: %1</translation>
    </message>
    <message>
      <location filename="../../map/layout.cpp" />
      <source>Graphvizが %1 秒以内にマップを描き終えませんでした</source>
      <translation>Graphviz did not finish the map within %1 seconds</translation>
    </message>
    <message>
      <location filename="../../map/layout.cpp" />
      <source>Graphvizがマップを描く途中で異常終了しました (シグナル %1)</source>
      <translation>Graphviz failed while drawing the map (signal %1)</translation>
    </message>
    <message>
      <location filename="../../map/layout.cpp" />
      <source>Graphvizがマップを配置できませんでした</source>
      <translation>Graphviz could not lay out the map</translation>
    </message>
    <message>
      <location filename="../../map/layout.cpp" />
      <source>Graphvizは %1 を描けません</source>
      <translation>Graphviz cannot draw %1</translation>
    </message>
    <message>
      <location filename="../../map/scenemap.cpp" />
      <source>ゾーン%1</source>
      <translation>Zone%1</translation>
    </message>
    <message>
      <location filename="../../map/scenemap.cpp" />
      <location filename="../../publish/publish.cpp" />
      <source>シーン%1のゾーン%2のジャンプ先がありません。</source>
      <translation>Scene%1 zone%2 jumps to no scene.</translation>
    </message>
    <message>
      <location filename="../../model/project.cpp" />
      <source>タイトル</source>
      <translation>Title</translation>
    </message>
    <message>
      <location filename="../../model/project.cpp" />
      <source>作成者</source>
      <translation>Creator</translation>
    </message>
    <message>
      <location filename="../../model/project.cpp" />
      <source>コメント</source>
      <translation>Comment</translation>
    </message>
    <message>
      <location filename="../../model/project.cpp" />
      <location filename="../../problems/problems.cpp" />
      <location filename="../../publish/publish.cpp" />
      <source>ゾーン内のクリック音</source>
      <translation>Click sound in zones</translation>
    </message>
    <message>
      <location filename="../../model/project.cpp" />
      <location filename="../../problems/problems.cpp" />
      <location filename="../../publish/publish.cpp" />
      <source>ゾーン外のクリック音</source>
      <translation>Click sound outside zones</translation>
    </message>
    <message>
      <location filename="../../model/project.cpp" />
      <source>シーン%1の画像</source>
      <translation>Picture of scene%1</translation>
    </message>
    <message>
      <location filename="../../model/project.cpp" />
      <source>シーン%1のゾーン%2の素材</source>
      <translation>Material of scene%1 zone%2</translation>
    </message>
    <message>
      <location filename="../../model/project.cpp" />
      <source>%1に二重引用符か改行が含まれているため、保存できません。（制御文字と CP932 にない文字も書けません）</source>
      <translation>%1 holds a double quote or a line break, so the file cannot be saved. (Control characters and characters outside CP932 cannot be written either.)</translation>
    </message>
    <message>
      <location filename="../../model/project.cpp" />
      <source>ファイルを保存できませんでした。</source>
      <translation>The file could not be saved.</translation>
    </message>
    <message>
      <location filename="../../model/project.cpp" />
      <source>保存したファイルには別の名前（ハードリンク）がありました。その名前では古い内容のままです。</source>
      <translation>The saved file had another name (a hard link). Under that name it keeps its old contents.</translation>
    </message>
    <message>
      <location filename="../../model/project.cpp" />
      <source>終わりの印 (9999) の前でファイルが終わっています。</source>
      <translation>The file ends before its end mark (9999).</translation>
    </message>
    <message>
      <location filename="../../model/project.cpp" />
      <source>閉じる二重引用符がないまま、ファイルが終わっています。</source>
      <translation>The file ends without a closing double quote.</translation>
    </message>
    <message>
      <location filename="../../model/project.cpp" />
      <source>文字列の中に改行があります。</source>
      <translation>A string holds a line break.</translation>
    </message>
    <message>
      <location filename="../../model/project.cpp" />
      <source>文字列の中に二重引用符があります。</source>
      <translation>A string holds a double quote.</translation>
    </message>
    <message>
      <location filename="../../model/project.cpp" />
      <source>文字列の中に%1があります。</source>
      <translation>A string holds %1.</translation>
    </message>
    <message>
      <location filename="../../model/project.cpp" />
      <source>数値のはずの所に「%1」があります。</source>
      <translation>"%1" stands where a number should be.</translation>
    </message>
    <message>
      <location filename="../../model/project.cpp" />
      <source>数値「%1」が大きすぎて、読み込めません。</source>
      <translation>The number "%1" is too large to be read.</translation>
    </message>
    <message>
      <location filename="../../model/project.cpp" />
      <source>「.」の代わりになるこのファイルのフォルダー名に%1があります。</source>
      <translation>The name of this file's folder, which stands for ".", holds %1.</translation>
    </message>
    <message>
      <location filename="../../model/project.cpp" />
      <source>二重引用符</source>
      <translation>a double quote</translation>
    </message>
    <message>
      <location filename="../../model/project.cpp" />
      <source>改行</source>
      <translation>a line break</translation>
    </message>
    <message>
      <location filename="../../model/project.cpp" />
      <source>制御文字</source>
      <translation>a control character</translation>
    </message>
    <message>
      <location filename="../../model/project.cpp" />
      <source>CP932 の文字でないバイト</source>
      <translation>a byte that is not a CP932 character</translation>
    </message>
    <message>
      <location filename="../../model/project.cpp" />
      <source>シーン番号%1が 1 から 100 の範囲にありません。</source>
      <translation>The scene number%1 is not from 1 to 100.</translation>
    </message>
    <message>
      <location filename="../../model/project.cpp" />
      <source>ゾーン番号%1が 0 から 11 の範囲にありません。</source>
      <translation>The zone number%1 is not from 0 to 11.</translation>
    </message>
    <message>
      <location filename="../../model/project.cpp" />
      <source>シーンの行より前にゾーンの行があります。</source>
      <translation>A zone line comes before any scene line.</translation>
    </message>
    <message>
      <location filename="../../model/project.cpp" />
      <source>ｖＥｍｏ用のファイルではありません。</source>
      <translation>Not a file for Vemo.</translation>
    </message>
    <message>
      <location filename="../../model/project.cpp" />
      <source>ファイルが壊れているため、読み込めません。</source>
      <translation>The file is damaged and cannot be read.</translation>
    </message>
    <message>
      <location filename="../../model/project.cpp" />
      <source>%1行目: %2</source>
      <translation>Line %1: %2</translation>
    </message>
    <message>
      <location filename="../../model/project.cpp" />
      <source>ファイルを開けませんでした。</source>
      <translation>The file could not be opened.</translation>
    </message>
    <message>
      <location filename="../../model/project.h" />
      <source>VEMOより</source>
      <translation>Vemo</translation>
    </message>
    <message>
      <location filename="../../platform/picture.cpp" />
      <source>PNGのデータが最後のチャンクの前で終わっています</source>
      <translation>the PNG data ends before its last chunk</translation>
    </message>
    <message>
      <location filename="../../platform/picture.cpp" />
      <source>PNGのデータがチャンクの途中で終わっています</source>
      <translation>the PNG data ends inside a chunk</translation>
    </message>
    <message>
      <location filename="../../platform/picture.cpp" />
      <source>PNGのデータのチャンクが壊れています (%1: CRCエラー)</source>
      <translation>a chunk of the PNG data is damaged (%1: CRC error)</translation>
    </message>
    <message>
      <location filename="../../platform/picture.cpp" />
      <source>%1 x %2 ピクセルで、画像の上限の %3 ピクセルを超えています</source>
      <translation>%1 x %2 pixels, more than the %3 a picture may have</translation>
    </message>
    <message>
      <location filename="../../platform/picture.cpp" />
      <source>この形式の画像は読めません</source>
      <translation>the picture is of a kind that cannot be read</translation>
    </message>
    <message>
      <location filename="../../platform/picture.cpp" />
      <source>画像のデータを読めません</source>
      <translation>the picture's data cannot be read</translation>
    </message>
    <message>
      <location filename="../../play/engine.cpp" />
      <source>シーン%1に画像がないため、再生できません。</source>
      <translation>Scene%1 has no picture, so it cannot be played.</translation>
    </message>
    <message>
      <location filename="../../problems/problems.cpp" />
      <source>シーン%1 入ったとき</source>
      <translation>Scene%1 on entry</translation>
    </message>
    <message>
      <location filename="../../problems/problems.cpp" />
      <source>シーン%1 時間が経ったとき</source>
      <translation>Scene%1 when the time is up</translation>
    </message>
    <message>
      <location filename="../../problems/problems.cpp" />
      <source>シーン%1 ゾーン%2</source>
      <translation>Scene%1 zone%2</translation>
    </message>
    <message>
      <location filename="../../problems/problems.cpp" />
      <source>WAVEファイル</source>
      <translation>WAVE file</translation>
    </message>
    <message>
      <location filename="../../problems/problems.cpp" />
      <source>画像がないため、Miralが生成できません。</source>
      <translation>No picture, so the Miral script cannot be generated.</translation>
    </message>
    <message>
      <location filename="../../problems/problems.cpp" />
      <location filename="../../publish/publish.cpp" />
      <source>画像</source>
      <translation>Picture</translation>
    </message>
    <message>
      <location filename="../../problems/problems.cpp" />
      <source>ビットマップ</source>
      <translation>bitmap</translation>
    </message>
    <message>
      <location filename="../../problems/problems.cpp" />
      <source>シーン 1からどのジャンプでも来られません。</source>
      <translation>No jump leads here from scene 1.</translation>
    </message>
    <message>
      <location filename="../../problems/problems.cpp" />
      <source>設定</source>
      <translation>Settings</translation>
    </message>
    <message>
      <location filename="../../problems/problems.cpp" />
      <source>%1が指定されていません。</source>
      <translation>%1 is not chosen.</translation>
    </message>
    <message>
      <location filename="../../problems/problems.cpp" />
      <source>%1が%2ではありません: %3</source>
      <translation>%1 is not named as a %2: %3</translation>
    </message>
    <message>
      <location filename="../../problems/problems.cpp" />
      <source>%1が見つかりません: %2</source>
      <translation>%1 not found: %2</translation>
    </message>
    <message>
      <location filename="../../problems/problems.cpp" />
      <source>%1が通常のファイルではありません: %2</source>
      <translation>%1 is not a regular file: %2</translation>
    </message>
    <message>
      <location filename="../../problems/problems.cpp" />
      <source>%1がWAVEファイルではなくMIDIファイルです: %2</source>
      <translation>%1 is a MIDI file, not a WAVE file: %2</translation>
    </message>
    <message>
      <location filename="../../problems/problems.cpp" />
      <source>%1がMIDIファイルではなくWAVEファイルです: %2</source>
      <translation>%1 is a WAVE file, not a MIDI file: %2</translation>
    </message>
    <message>
      <location filename="../../problems/problems.cpp" />
      <source>%1を使えません: %2 (%3)</source>
      <translation>%1 cannot be used: %2 (%3)</translation>
    </message>
    <message>
      <location filename="../../problems/problems.cpp" />
      <source>ジャンプ先のシーン%1がありません。</source>
      <translation>The jump's scene%1 does not exist.</translation>
    </message>
    <message>
      <location filename="../../problems/problems.cpp" />
      <location filename="../../publish/publish.cpp" />
      <source>素材</source>
      <translation>Material</translation>
    </message>
    <message>
      <location filename="../../problems/problems.cpp" />
      <source>MIDIファイル</source>
      <translation>MIDI file</translation>
    </message>
    <message>
      <location filename="../../problems/problems.cpp" />
      <source>コマンド番号%1が 0 から 4 の範囲にありません。</source>
      <translation>The command number%1 is not from 0 to 4.</translation>
    </message>
    <message>
      <location filename="../../problems/problems.cpp" />
      <source>クリックする矩形が空です。</source>
      <translation>The rectangle to click is empty.</translation>
    </message>
    <message>
      <location filename="../../problems/problems.cpp" />
      <source>待ち時間の値%1が 1 から 600 の範囲にありません。</source>
      <translation>The waiting time%1 is not from 1 to 600.</translation>
    </message>
    <message>
      <location filename="../../problems/problems.cpp" />
      <source>%1とゾーン%2</source>
      <translation>%1 and zone%2</translation>
    </message>
    <message>
      <location filename="../../problems/problems.cpp" />
      <source>ゾーン%1に覆われていて、クリックできません。</source>
      <translation>Covered by zone%1, so it cannot be clicked.</translation>
    </message>
    <message>
      <location filename="../../problems/problems.cpp" />
      <source>パスを書かない設定では、%1 %2 は%3の%4 %5 と同じ %6 と書かれ、別のフォルダの同じ名前のファイルと区別できません。</source>
      <translation>Without paths, %1 %2 is written as %6, as %4 %5 of %3 is, and cannot be told from the file of the same name in the other folder.</translation>
    </message>
    <message>
      <location filename="../../publish/media.cpp" />
      <location filename="../../sound/soundfile.cpp" />
      <source>MIDIファイルではありません</source>
      <translation>not a MIDI file</translation>
    </message>
    <message>
      <location filename="../../publish/media.cpp" />
      <source>MIDIファイルのヘッダーが壊れています</source>
      <translation>the MIDI file's header is damaged</translation>
    </message>
    <message>
      <location filename="../../publish/media.cpp" />
      <source>MIDIファイルが途中で切れています</source>
      <translation>the MIDI file is cut short</translation>
    </message>
    <message>
      <location filename="../../publish/media.cpp" />
      <location filename="../../publish/publish.cpp" />
      <source>PNGを作れませんでした</source>
      <translation>the PNG could not be made</translation>
    </message>
    <message>
      <location filename="../../publish/media.cpp" />
      <source>WAVEファイルを読めません</source>
      <translation>the WAVE file cannot be read</translation>
    </message>
    <message>
      <location filename="../../publish/media.cpp" />
      <source>WAVEファイルを書けません</source>
      <translation>the WAVE file cannot be written</translation>
    </message>
    <message>
      <location filename="../../publish/media.cpp" />
      <source>WAVEファイルの音を読めません</source>
      <translation>the sound of the WAVE file cannot be read</translation>
    </message>
    <message>
      <location filename="../../publish/media.cpp" />
      <source>WAVEファイルを書き終えられませんでした</source>
      <translation>the WAVE file could not be finished</translation>
    </message>
    <message>
      <location filename="../../publish/media.cpp" />
      <source>MP3を書けません</source>
      <translation>the MP3 cannot be written</translation>
    </message>
    <message>
      <location filename="../../publish/media.cpp" />
      <source>MP3を書き終えられませんでした</source>
      <translation>the MP3 could not be finished</translation>
    </message>
    <message>
      <location filename="../../publish/media.cpp" />
      <source>General MIDIの音色ファイルが見つかりません (timgm6mb-soundfont か SDL_SOUNDFONTS)</source>
      <translation>no General MIDI sound font was found (timgm6mb-soundfont, or SDL_SOUNDFONTS)</translation>
    </message>
    <message>
      <location filename="../../publish/media.cpp" />
      <source>音色ファイルを読み込めません</source>
      <translation>the sound font could not be loaded</translation>
    </message>
    <message>
      <location filename="../../publish/media.cpp" />
      <source>曲が1時間より長いです</source>
      <translation>the song is longer than an hour</translation>
    </message>
    <message>
      <location filename="../../publish/media.cpp" />
      <source>音を合成できませんでした</source>
      <translation>the synthesizer failed</translation>
    </message>
    <message>
      <location filename="../../publish/media.cpp" />
      <source>ページのファイルを一覧できません</source>
      <translation>the page's files cannot be listed</translation>
    </message>
    <message>
      <location filename="../../publish/media.cpp" />
      <source>zipを書けません</source>
      <translation>the zip cannot be written</translation>
    </message>
    <message>
      <location filename="../../publish/onefile.cpp" />
      <source>1つのファイルにすると %1 MiB より大きくなります</source>
      <translation>larger than %1 MiB as one file</translation>
    </message>
    <message>
      <location filename="../../publish/onefile.cpp" />
      <source>%1を読めません</source>
      <translation>%1 cannot be read</translation>
    </message>
    <message>
      <location filename="../../publish/publish.cpp" />
      <source>シーン%1の%2</source>
      <translation>%2 of scene%1</translation>
    </message>
    <message>
      <location filename="../../publish/publish.cpp" />
      <source>シーン%1のゾーン%2の%3</source>
      <translation>%3 of scene%1 zone%2</translation>
    </message>
    <message>
      <location filename="../../publish/publish.cpp" />
      <source>シーン１に画像がないと、Miralが生成できません。</source>
      <translation>Without a picture in scene 1 the Miral script cannot be generated.</translation>
    </message>
    <message>
      <location filename="../../publish/publish.cpp" />
      <source>%1を読めません。</source>
      <translation>%1 cannot be read.</translation>
    </message>
    <message>
      <location filename="../../publish/publish.cpp" />
      <source>%1をWebページ用に変換できません。</source>
      <translation>%1 cannot be converted for the web page.</translation>
    </message>
    <message>
      <location filename="../../publish/publish.cpp" />
      <source>Webページを書き込めませんでした。</source>
      <translation>The web page could not be written.</translation>
    </message>
    <message>
      <location filename="../../publish/publish.cpp" />
      <source>Webページの書き出し先のフォルダには、ほかのファイルがあるので、書き込みません。空のフォルダか、前にWebページを書き出したフォルダを選んでください。</source>
      <translation>The web page's folder holds other files, so nothing is written into it. Choose an empty folder or one a web page was published into before.</translation>
    </message>
    <message>
      <location filename="../../publish/publish.cpp" />
      <source>Webページの書き出し先のフォルダ名を扱えません。</source>
      <translation>The name of the web page's folder cannot be handled.</translation>
    </message>
    <message>
      <location filename="../../publish/publish.cpp" />
      <source>Webページの書き出し先を調べられません。</source>
      <translation>Where the web page goes cannot be looked at.</translation>
    </message>
    <message>
      <location filename="../../publish/publish.cpp" />
      <source>Webページの書き出し先がフォルダではありません。</source>
      <translation>Where the web page goes is not a folder.</translation>
    </message>
    <message>
      <location filename="../../publish/publish.cpp" />
      <source>Webページの書き出し先のフォルダには、いま別の書き出しが書き込んでいるので、書き込みません。それが終わってから、もう一度書き出してください。</source>
      <translation>Another publishing is writing into the web page's folder now, so nothing is written. Publish again once it has finished.</translation>
    </message>
    <message>
      <location filename="../../publish/publish.cpp" />
      <source>Webページの書き出し先のファイル名を扱えません。</source>
      <translation>The name of the web page's file cannot be handled.</translation>
    </message>
    <message>
      <location filename="../../publish/publish.cpp" />
      <source>Webページの書き出し先がファイルではありません。</source>
      <translation>Where the web page goes is not a file.</translation>
    </message>
    <message>
      <location filename="../../publish/publish.cpp" />
      <source>Webページを1つのファイルにすると %1 を超えるので、書き出しません。フォルダかzipに書き出してください。</source>
      <translation>As one file the web page would be larger than %1, so it is not written. Publish it as a folder or a zip.</translation>
    </message>
    <message>
      <location filename="../../publish/publish.cpp" />
      <source>zipを書き出す手段がありません</source>
      <translation>no zip writer</translation>
    </message>
    <message>
      <location filename="../../publish/publish.cpp" />
      <source>メモリが足りないので、Webページを書き出せませんでした。</source>
      <translation>There was not enough memory, so the web page could not be published.</translation>
    </message>
    <message>
      <location filename="../../recovery/recovery.cpp" />
      <source>ほかのユーザーのフォルダです</source>
      <translation>the folder is another user's</translation>
    </message>
    <message>
      <location filename="../../recovery/recovery.cpp" />
      <source>ほかのユーザーも書き込めるフォルダです</source>
      <translation>other users can write into the folder</translation>
    </message>
    <message>
      <location filename="../../recovery/recovery.cpp" />
      <source>シンボリックリンクなので、たどりません</source>
      <translation>a symbolic link, not followed</translation>
    </message>
    <message>
      <location filename="../../recovery/recovery.cpp" />
      <source>ほかのユーザーのファイルです</source>
      <translation>the file is another user's</translation>
    </message>
    <message>
      <location filename="../../recovery/recovery.cpp" />
      <source>ほかの名前もあるファイルです</source>
      <translation>the file has other names too</translation>
    </message>
    <message>
      <location filename="../../recovery/recovery.cpp" />
      <source>%1 より大きいファイルです</source>
      <translation>larger than %1</translation>
    </message>
    <message>
      <location filename="../../recovery/recovery.cpp" />
      <source>フォルダではなくシンボリックリンクです</source>
      <translation>a symbolic link, not a folder</translation>
    </message>
    <message>
      <location filename="../../recovery/recovery.cpp" />
      <source>記録の形式が正しくありません</source>
      <translation>the record is not in its form</translation>
    </message>
    <message>
      <location filename="../../sound/soundfile.cpp" />
      <source>ファイルが見つかりません</source>
      <translation>the file cannot be found</translation>
    </message>
    <message>
      <location filename="../../sound/soundfile.cpp" />
      <source>ファイルが大きすぎます</source>
      <translation>the file is too large</translation>
    </message>
    <message>
      <location filename="../../sound/soundfile.cpp" />
      <source>ファイルを読めません</source>
      <translation>the file cannot be read</translation>
    </message>
    <message>
      <location filename="../../sound/soundfile.cpp" />
      <source>WAVEファイルではありません</source>
      <translation>not a WAVE file</translation>
    </message>
    <message>
      <location filename="../../sound/soundfile.cpp" />
      <source>ファイルが壊れています</source>
      <translation>the file is damaged</translation>
    </message>
    <message>
      <location filename="../../sound/soundfile.cpp" />
      <source>この形式のWAVEファイルは再生できません</source>
      <translation>this kind of WAVE file cannot be played</translation>
    </message>
    <message>
      <location filename="../../sound/soundfile.cpp" />
      <source>音が長すぎます</source>
      <translation>the sound is too long</translation>
    </message>
    <message>
      <location filename="../../sound/soundfile.cpp" />
      <source>音符が密集しすぎています</source>
      <translation>the notes are too dense</translation>
    </message>
    <message>
      <location filename="../../sound/soundfile.cpp" />
      <source>MIDIの音色ファイル (timgm6mb-soundfont) がありません</source>
      <translation>the MIDI sound font (timgm6mb-soundfont) is missing</translation>
    </message>
    <message>
      <location filename="../../sound/soundfile.cpp" />
      <source>音を出す装置を開けません</source>
      <translation>the sound device cannot be opened</translation>
    </message>
    <message>
      <location filename="../../sound/soundfile.cpp" />
      <source>ファイルが壊れているか、対応していない形式です</source>
      <translation>the file is damaged or of a kind that is not supported</translation>
    </message>
  </context>
</TS>
