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
      <location filename="../../platform/messagebox.cpp" />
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
      <location filename="../../forms/frmabout.cpp" />
      <source>Vemo について</source>
      <translation>About Vemo</translation>
    </message>
    <message>
      <location filename="../../forms/frmabout.cpp" />
      <source>かんたんMiralシナリオ作成ツール</source>
      <translation>Easy Miral scenario maker</translation>
    </message>
    <message>
      <location filename="../../forms/frmabout.cpp" />
      <source>リリース %1 ・ MIT ライセンス</source>
      <translation>Release %1 · MIT License</translation>
    </message>
    <message>
      <location filename="../../forms/frmabout.cpp" />
      <source> ・ 音色 %1</source>
      <translation> · sound font %1</translation>
    </message>
    <message>
      <location filename="../../forms/frmfile.cpp" />
      <source>Vemoﾌｧｲﾙ (*.vem)</source>
      <translation>Vemo files (*.vem)</translation>
    </message>
    <message>
      <location filename="../../forms/frmfile.cpp" />
      <source>すべてのﾌｧｲﾙ(*.*)</source>
      <translation>All files (*.*)</translation>
    </message>
    <message>
      <location filename="../../forms/frmfile.cpp" />
      <source>ファイルを開く</source>
      <translation>Open File</translation>
    </message>
    <message>
      <location filename="../../forms/frmfile.cpp" />
      <source>ファイルの保存</source>
      <translation>Save File</translation>
    </message>
    <message>
      <location filename="../../forms/frmfile.cpp" />
      <source>ファイル名</source>
      <translation>File name</translation>
    </message>
    <message>
      <location filename="../../forms/frmfile.cpp" />
      <source>ファイルの種類</source>
      <translation>File type</translation>
    </message>
    <message>
      <location filename="../../forms/frmfile.cpp" />
      <source>フォルダ</source>
      <translation>Folder</translation>
    </message>
    <message>
      <location filename="../../forms/frmfile.cpp" />
      <source>ドライブ:</source>
      <translation>Drive:</translation>
    </message>
    <message>
      <location filename="../../forms/frmfile.cpp" />
      <location filename="../../forms/frmfold.cpp" />
      <source>ｷｬﾝｾﾙ</source>
      <translation>Cancel</translation>
    </message>
    <message>
      <location filename="../../forms/frmfile.cpp" />
      <location filename="../../forms/frmfold.cpp" />
      <source>フォルダ名</source>
      <translation>Folder name</translation>
    </message>
    <message>
      <location filename="../../forms/frmfile.cpp" />
      <source>ファイル%1が見つかりません。
ファイル名およびパス名を確認してください。</source>
      <translation>File %1 not found.
Check the file name and the path.</translation>
    </message>
    <message>
      <location filename="../../forms/frmfile.cpp" />
      <source>上書きしてもいいですか？</source>
      <translation>Replace the existing file?</translation>
    </message>
    <message>
      <location filename="../../forms/frmfile.cpp" />
      <source>ファイルを保存する</source>
      <translation>Save File</translation>
    </message>
    <message>
      <location filename="../../forms/frmfold.cpp" />
      <source>素材フォルダ指定</source>
      <translation>Materials Folder</translation>
    </message>
    <message>
      <location filename="../../forms/frmfold.cpp" />
      <source>フォルダ(&amp;F):</source>
      <translation>&amp;Folder:</translation>
    </message>
    <message>
      <location filename="../../forms/frmfold.cpp" />
      <source>ﾄﾞﾗｲﾌﾞ(&amp;V):</source>
      <translation>Dri&amp;ve:</translation>
    </message>
    <message>
      <location filename="../../forms/frmfold.cpp" />
      <source>フォルダの中身</source>
      <translation>Folder contents</translation>
    </message>
    <message>
      <location filename="../../forms/frmmain.cpp" />
      <source>ｖＥｍｏ</source>
      <translation>Vemo</translation>
    </message>
    <message>
      <location filename="../../forms/frmmain.cpp" />
      <source>(素材からドラッグして下さい。)</source>
      <translation>(Drag one from the materials.)</translation>
    </message>
    <message>
      <location filename="../../forms/frmmain.cpp" />
      <source>(素材からドラッグして下さい)</source>
      <translation>(Drag one from the materials)</translation>
    </message>
    <message>
      <location filename="../../forms/frmmain.cpp" />
      <location filename="../../forms/frmpictu.cpp" />
      <source>ゾーンの設定</source>
      <translation>Set Zone</translation>
    </message>
    <message>
      <location filename="../../forms/frmmain.cpp" />
      <source>ゾーンの削除</source>
      <translation>Delete Zone</translation>
    </message>
    <message>
      <location filename="../../forms/frmmain.cpp" />
      <source>何もしない</source>
      <translation>Do nothing</translation>
    </message>
    <message>
      <location filename="../../forms/frmmain.cpp" />
      <source>別のシーンにジャンプ</source>
      <translation>Jump to another scene</translation>
    </message>
    <message>
      <location filename="../../forms/frmmain.cpp" />
      <source>MIDI演奏</source>
      <translation>Play MIDI</translation>
    </message>
    <message>
      <location filename="../../forms/frmmain.cpp" />
      <source>WAVE再生</source>
      <translation>Play WAVE</translation>
    </message>
    <message>
      <location filename="../../forms/frmmain.cpp" />
      <source>シナリオ終了</source>
      <translation>End the scenario</translation>
    </message>
    <message>
      <location filename="../../forms/frmmain.cpp" />
      <source>ピクチャーの設定</source>
      <translation>Set Picture</translation>
    </message>
    <message>
      <location filename="../../forms/frmmain.cpp" />
      <source>ピクチャーの削除</source>
      <translation>Delete Picture</translation>
    </message>
    <message>
      <location filename="../../forms/frmmain.cpp" />
      <source>コマンドの選択</source>
      <translation>Choose Command</translation>
    </message>
    <message>
      <location filename="../../forms/frmmain.cpp" />
      <source>ジャンプ先の選択</source>
      <translation>Choose Jump Target</translation>
    </message>
    <message>
      <location filename="../../forms/frmmain.cpp" />
      <source>素材の設定</source>
      <translation>Set Material</translation>
    </message>
    <message>
      <location filename="../../forms/frmmain.cpp" />
      <source>待ち時間の変更</source>
      <translation>Change Wait Time</translation>
    </message>
    <message>
      <location filename="../../forms/frmmain.cpp" />
      <location filename="../../platform/messagebox.cpp" />
      <source>再読み込み</source>
      <translation>Reload</translation>
    </message>
    <message>
      <location filename="../../forms/frmmain.cpp" />
      <location filename="../../forms/frmmap.cpp" />
      <source>この素材は使えません。ファイル名かフォルダ名に、二重引用符かシフトJISにない文字が含まれています。
%1</source>
      <translation>This material cannot be used: its file or folder name holds a double quote or a character that Shift JIS lacks.
%1</translation>
    </message>
    <message>
      <location filename="../../forms/frmmain.cpp" />
      <source>開く</source>
      <translation>Open</translation>
    </message>
    <message>
      <location filename="../../forms/frmmain.cpp" />
      <source>保存</source>
      <translation>Save</translation>
    </message>
    <message>
      <location filename="../../forms/frmmain.cpp" />
      <source>ｼﾅﾘｵ</source>
      <translation>Scenario</translation>
    </message>
    <message>
      <location filename="../../forms/frmmain.cpp" />
      <location filename="../../problems/problems.cpp" />
      <location filename="../../publish/publish.cpp" />
      <source>素材</source>
      <translation>Material</translation>
    </message>
    <message>
      <location filename="../../forms/frmmain.cpp" />
      <location filename="../../forms/frmsetti.cpp" />
      <source>削除</source>
      <translation>Delete</translation>
    </message>
    <message>
      <location filename="../../forms/frmmain.cpp" />
      <source>背景のピクチャー</source>
      <translation>Background picture</translation>
    </message>
    <message>
      <location filename="../../forms/frmmain.cpp" />
      <source>どんなとき</source>
      <translation>When</translation>
    </message>
    <message>
      <location filename="../../forms/frmmain.cpp" />
      <location filename="../../forms/frmmap.cpp" />
      <location filename="../../map/scenemap.cpp" />
      <source>入ったとき</source>
      <translation>On entry</translation>
    </message>
    <message>
      <location filename="../../forms/frmmain.cpp" />
      <source>クリックしたとき</source>
      <translation>On clicking</translation>
    </message>
    <message>
      <location filename="../../forms/frmmain.cpp" />
      <location filename="../../forms/frmmap.cpp" />
      <source>時間が経ったとき</source>
      <translation>After a time</translation>
    </message>
    <message>
      <location filename="../../forms/frmmain.cpp" />
      <source>どのゾーン</source>
      <translation>Which zone</translation>
    </message>
    <message>
      <location filename="../../forms/frmmain.cpp" />
      <source>どうする</source>
      <translation>What to do</translation>
    </message>
    <message>
      <location filename="../../forms/frmmain.cpp" />
      <source>どのシーンへ</source>
      <translation>To which scene</translation>
    </message>
    <message>
      <location filename="../../forms/frmmain.cpp" />
      <source>ファイル(&amp;F)</source>
      <translation>&amp;File</translation>
    </message>
    <message>
      <location filename="../../forms/frmmain.cpp" />
      <source>新規作成(&amp;N)</source>
      <translation>&amp;New</translation>
    </message>
    <message>
      <location filename="../../forms/frmmain.cpp" />
      <source>開く(&amp;O)...</source>
      <translation>&amp;Open...</translation>
    </message>
    <message>
      <location filename="../../forms/frmmain.cpp" />
      <source>保存(&amp;S)</source>
      <translation>&amp;Save</translation>
    </message>
    <message>
      <location filename="../../forms/frmmain.cpp" />
      <source>名前をつけて保存(&amp;A)...</source>
      <translation>Save &amp;As...</translation>
    </message>
    <message>
      <location filename="../../forms/frmmain.cpp" />
      <source>Miral作成(&amp;T)</source>
      <translation>Generate scrip&amp;t</translation>
    </message>
    <message>
      <location filename="../../forms/frmmain.cpp" />
      <source>Webページとして書き出し(&amp;W)...</source>
      <translation>Publish as &amp;Web Page...</translation>
    </message>
    <message>
      <location filename="../../forms/frmmain.cpp" />
      <source>最近使ったファイル(&amp;R)</source>
      <translation>&amp;Recent Files</translation>
    </message>
    <message>
      <location filename="../../forms/frmmain.cpp" />
      <source>終了(&amp;X)</source>
      <translation>E&amp;xit</translation>
    </message>
    <message>
      <location filename="../../forms/frmmain.cpp" />
      <source>編集(&amp;E)</source>
      <translation>&amp;Edit</translation>
    </message>
    <message>
      <location filename="../../forms/frmmain.cpp" />
      <source>元に戻す(&amp;U)</source>
      <translation>&amp;Undo</translation>
    </message>
    <message>
      <location filename="../../forms/frmmain.cpp" />
      <source>やり直し(&amp;R)</source>
      <translation>&amp;Redo</translation>
    </message>
    <message>
      <location filename="../../forms/frmmain.cpp" />
      <source>ゾーンのコピー</source>
      <translation>Copy Zone</translation>
    </message>
    <message>
      <location filename="../../forms/frmmain.cpp" />
      <source>ゾーンの貼り付け</source>
      <translation>Paste Zone</translation>
    </message>
    <message>
      <location filename="../../forms/frmmain.cpp" />
      <source>背景のピクチャーを選ぶ(&amp;P)...</source>
      <translation>Choose Background &amp;Picture...</translation>
    </message>
    <message>
      <location filename="../../forms/frmmain.cpp" />
      <source>再生するファイルを選ぶ(&amp;F)...</source>
      <translation>Choose Sound &amp;File...</translation>
    </message>
    <message>
      <location filename="../../forms/frmmain.cpp" />
      <source>表示(&amp;V)</source>
      <translation>&amp;View</translation>
    </message>
    <message>
      <location filename="../../forms/frmmain.cpp" />
      <source>そざいウィンドウ(&amp;O)</source>
      <translation>Materials Wind&amp;ow</translation>
    </message>
    <message>
      <location filename="../../forms/frmmain.cpp" />
      <source>シナリオ設定ウィンドウ(&amp;S)</source>
      <translation>&amp;Scenario Settings</translation>
    </message>
    <message>
      <location filename="../../forms/frmmain.cpp" />
      <source>テスト再生(&amp;P)</source>
      <translation>Test &amp;Play</translation>
    </message>
    <message>
      <location filename="../../forms/frmmain.cpp" />
      <location filename="../../forms/frmmap.cpp" />
      <source>このシーンから再生</source>
      <translation>Play from This Scene</translation>
    </message>
    <message>
      <location filename="../../forms/frmmain.cpp" />
      <source>カバレッジの表示</source>
      <translation>Show Coverage</translation>
    </message>
    <message>
      <location filename="../../forms/frmmain.cpp" />
      <source>ピクチャーウィンドウ(&amp;W)</source>
      <translation>Picture &amp;Window</translation>
    </message>
    <message>
      <location filename="../../forms/frmmain.cpp" />
      <source>シナリオマップ(&amp;M)</source>
      <translation>Scenario &amp;Map</translation>
    </message>
    <message>
      <location filename="../../forms/frmmain.cpp" />
      <source>問題の一覧(&amp;L)</source>
      <translation>Problem &amp;List</translation>
    </message>
    <message>
      <location filename="../../forms/frmmain.cpp" />
      <source>ヘルプ(&amp;H)</source>
      <translation>&amp;Help</translation>
    </message>
    <message>
      <location filename="../../forms/frmmain.cpp" />
      <source>Vemoについて(&amp;A)...</source>
      <translation>&amp;About Vemo...</translation>
    </message>
    <message>
      <location filename="../../forms/frmmain.cpp" />
      <location filename="../../forms/frmmap.cpp" />
      <source>シーンを複製</source>
      <translation>Duplicate Scene</translation>
    </message>
    <message>
      <location filename="../../forms/frmmain.cpp" />
      <location filename="../../forms/frmmap.cpp" />
      <source>シーンの番号を変える...</source>
      <translation>Renumber Scene...</translation>
    </message>
    <message>
      <location filename="../../forms/frmmain.cpp" />
      <location filename="../../forms/frmmap.cpp" />
      <source>シーンを空にする</source>
      <translation>Empty Scene</translation>
    </message>
    <message>
      <location filename="../../forms/frmmain.cpp" />
      <source>元に戻す: %1(&amp;U)</source>
      <translation>&amp;Undo %1</translation>
    </message>
    <message>
      <location filename="../../forms/frmmain.cpp" />
      <source>やり直し: %1(&amp;R)</source>
      <translation>&amp;Redo %1</translation>
    </message>
    <message>
      <location filename="../../forms/frmmain.cpp" />
      <location filename="../../forms/frmmap.cpp" />
      <location filename="../../map/scenemap.cpp" />
      <source>ゾーン%1</source>
      <translation>Zone%1</translation>
    </message>
    <message>
      <location filename="../../forms/frmmain.cpp" />
      <source>ｖＥｍｏ (%1)</source>
      <translation>Vemo (%1)</translation>
    </message>
    <message>
      <location filename="../../forms/frmmain.cpp" />
      <source>どのくらいの時間</source>
      <translation>How long</translation>
    </message>
    <message>
      <location filename="../../forms/frmmain.cpp" />
      <source>再生するファイル(.mid)</source>
      <translation>File to play (.mid)</translation>
    </message>
    <message>
      <location filename="../../forms/frmmain.cpp" />
      <source>演奏するファイル(.wav)</source>
      <translation>File to play (.wav)</translation>
    </message>
    <message>
      <location filename="../../forms/frmmain.cpp" />
      <source>コピーするゾーンがありません。ゾーンを選んでからコピーしてください。</source>
      <translation>There is no zone to copy. Choose a zone, then copy it.</translation>
    </message>
    <message>
      <location filename="../../forms/frmmain.cpp" />
      <source>ゾーン 1 からゾーン 9 まで、どれも使われているので、貼り付けられません。</source>
      <translation>Zones 1 to 9 are all in use: the zone cannot be pasted.</translation>
    </message>
    <message>
      <location filename="../../forms/frmmain.cpp" />
      <location filename="../../forms/frmmap.cpp" />
      <source>ビットマップ (*.bmp *.BMP)</source>
      <translation>Bitmaps (*.bmp *.BMP)</translation>
    </message>
    <message>
      <location filename="../../forms/frmmain.cpp" />
      <location filename="../../forms/frmmap.cpp" />
      <source>背景のピクチャーにできるのはビットマップ（.bmp）だけです。
%1</source>
      <translation>Only a bitmap (.bmp) can be the background picture.
%1</translation>
    </message>
    <message>
      <location filename="../../forms/frmmain.cpp" />
      <source>MIDI演奏で使えるのは .mid のファイルだけです。
%1</source>
      <translation>Play MIDI takes only .mid files.
%1</translation>
    </message>
    <message>
      <location filename="../../forms/frmmain.cpp" />
      <source>WAVE再生で使えるのは .wav のファイルだけです。
%1</source>
      <translation>Play WAVE takes only .wav files.
%1</translation>
    </message>
    <message>
      <location filename="../../forms/frmmain.cpp" />
      <source>シナリオを保存しますか？</source>
      <translation>Save the scenario?</translation>
    </message>
    <message>
      <location filename="../../forms/frmmain.cpp" />
      <source>このファイルはほかのプログラムで変更されています。上書きしますか？
%1
「再読み込み」で、ほかのプログラムが保存した内容を読み込みます（「元に戻す」で今の内容に戻せます）。</source>
      <translation>Another program has changed this file. Replace it?
%1
"Reload" reads what the other program saved ("Undo" brings back the current work).</translation>
    </message>
    <message>
      <location filename="../../forms/frmmain.cpp" />
      <source>このファイルはｖＥｍｏのプロジェクトとして開けません。上書きしますか？
%1</source>
      <translation>This file cannot be opened as a Vemo project. Replace it?
%1</translation>
    </message>
    <message>
      <location filename="../../forms/frmmain.cpp" />
      <source>ファイルが見つかりません。最近使ったファイルの一覧から外しました。
%1</source>
      <translation>The file was not found and has been removed from the recent files.
%1</translation>
    </message>
    <message>
      <location filename="../../forms/frmmain.cpp" />
      <source>復元用のコピーを残しません（%1）。編集はそのまま続けられます。
%2</source>
      <translation>No recovery copy is kept (%1). You can go on editing.
%2</translation>
    </message>
    <message>
      <location filename="../../forms/frmmain.cpp" />
      <source>復元用のコピーを書き込めません（%1）。編集はそのまま続けられます。
%2</source>
      <translation>The recovery copy cannot be written (%1). You can go on editing.
%2</translation>
    </message>
    <message>
      <location filename="../../forms/frmmain.cpp" />
      <source>復元用のコピーを読み込めませんでした。コピーは消さずに残してあります。
%1</source>
      <translation>The recovery copy could not be read. It has been kept, not deleted.
%1</translation>
    </message>
    <message>
      <location filename="../../forms/frmmain.cpp" />
      <source>（名前のないシナリオ）</source>
      <translation>(unnamed scenario)</translation>
    </message>
    <message>
      <location filename="../../forms/frmmain.cpp" />
      <source>保存されていない変更が残っています。復元しますか？
ファイル: %1
時刻: %2</source>
      <translation>Unsaved changes were left behind. Recover them?
File: %1
Time: %2</translation>
    </message>
    <message>
      <location filename="../../forms/frmmain.cpp" />
      <source>注意: このファイルはｖＥｍｏのプロジェクトとして開けません（%1）。保存するときは上書きする前に確かめます。</source>
      <translation>Note: this file cannot be opened as a Vemo project (%1). Saving will ask before replacing it.</translation>
    </message>
    <message>
      <location filename="../../forms/frmmain.cpp" />
      <source>Miralファイルを書き込みました。
%1</source>
      <translation>Miral script written.
%1</translation>
    </message>
    <message>
      <location filename="../../forms/frmmain.cpp" />
      <source>マニュアルが見つかりません。
%1</source>
      <translation>The manual cannot be found.
%1</translation>
    </message>
    <message>
      <location filename="../../forms/frmmain.cpp" />
      <location filename="../../forms/frmpublish.cpp" />
      <source>ブラウザを起動できませんでした。
%1</source>
      <translation>The browser could not be started.
%1</translation>
    </message>
    <message>
      <location filename="../../forms/frmmap.cpp" />
      <location filename="../../forms/frmpictu.cpp" />
      <location filename="../../map/graph.cpp" />
      <location filename="../../problems/problems.cpp" />
      <source>シーン%1</source>
      <translation>Scene%1</translation>
    </message>
    <message>
      <location filename="../../forms/frmmap.cpp" />
      <source>（未再生）</source>
      <translation> (not played)</translation>
    </message>
    <message>
      <location filename="../../forms/frmmap.cpp" />
      <source>シナリオマップ</source>
      <translation>Scenario Map</translation>
    </message>
    <message>
      <location filename="../../forms/frmmap.cpp" />
      <source>このシーンを表示</source>
      <translation>Show This Scene</translation>
    </message>
    <message>
      <location filename="../../forms/frmmap.cpp" />
      <source>ジャンプを削除</source>
      <translation>Delete Jump</translation>
    </message>
    <message>
      <location filename="../../forms/frmmap.cpp" />
      <source> - %1 / %2 シーン, %3 / %4 ジャンプ</source>
      <translation> - %1 / %2 scenes, %3 / %4 jumps</translation>
    </message>
    <message>
      <location filename="../../forms/frmmap.cpp" />
      <source>ジャンプの設定</source>
      <translation>Set Jump</translation>
    </message>
    <message>
      <location filename="../../forms/frmmap.cpp" />
      <source>シーンの追加</source>
      <translation>Add Scene</translation>
    </message>
    <message>
      <location filename="../../forms/frmmap.cpp" />
      <source>ジャンプの削除</source>
      <translation>Delete Jump</translation>
    </message>
    <message>
      <location filename="../../forms/frmmap.cpp" />
      <source>シーンの複製</source>
      <translation>Duplicate Scene</translation>
    </message>
    <message>
      <location filename="../../forms/frmmap.cpp" />
      <source>シーンの番号の変更</source>
      <translation>Renumber Scene</translation>
    </message>
    <message>
      <location filename="../../forms/frmmap.cpp" />
      <source>新しいゾーン (ゾーン%1)</source>
      <translation>New zone (zone%1)</translation>
    </message>
    <message>
      <location filename="../../forms/frmmap.cpp" />
      <source>シーン%1の背景のピクチャー</source>
      <translation>Background picture of scene%1</translation>
    </message>
    <message>
      <location filename="../../forms/frmmap.cpp" />
      <source>空いているシーンがありません。</source>
      <translation>There is no free scene.</translation>
    </message>
    <message>
      <location filename="../../forms/frmmap.cpp" />
      <source>シーン%1 からシーン%2 へ</source>
      <translation>From scene%1 to scene%2</translation>
    </message>
    <message>
      <location filename="../../forms/frmmap.cpp" />
      <source>シーン%1 から新しいシーン%2 へ</source>
      <translation>From scene%1 to new scene%2</translation>
    </message>
    <message>
      <location filename="../../forms/frmmap.cpp" />
      <source>シーンの番号を変える</source>
      <translation>Renumber Scene</translation>
    </message>
    <message>
      <location filename="../../forms/frmmap.cpp" />
      <source>シーン%1の新しい番号:</source>
      <translation>New number of scene%1:</translation>
    </message>
    <message>
      <location filename="../../forms/frmmap.cpp" />
      <source>シーン%1を空にしますか？
ピクチャーとゾーンがすべて消えます。</source>
      <translation>Empty scene%1?
Its picture and all its zones will be removed.</translation>
    </message>
    <message>
      <location filename="../../forms/frmmap.cpp" />
      <source>ほかのシーンからのジャンプ%1 個は行き先がなくなります。</source>
      <translation>The%1 jumps from other scenes will lose their target.</translation>
    </message>
    <message>
      <location filename="../../forms/frmpictu.cpp" />
      <source>シーン%1 (%2)</source>
      <translation>Scene%1 (%2)</translation>
    </message>
    <message>
      <location filename="../../forms/frmpictu.cpp" />
      <location filename="../../forms/frmplay.cpp" />
      <source>画像を読み込めません
%1</source>
      <translation>Cannot read the picture
%1</translation>
    </message>
    <message>
      <location filename="../../forms/frmpictu.cpp" />
      <source>ゾーン 1 からゾーン 9 まで、どれも使われています。新しいゾーンを描くには、どれかを削除してください。</source>
      <translation>Zones 1 to 9 are all in use. To draw a new zone, delete one of them.</translation>
    </message>
    <message>
      <location filename="../../forms/frmpictu.cpp" />
      <source>ゾーンの大きさの変更</source>
      <translation>Resize Zone</translation>
    </message>
    <message>
      <location filename="../../forms/frmpictu.cpp" />
      <source>ゾーンの移動</source>
      <translation>Move Zone</translation>
    </message>
    <message>
      <location filename="../../forms/frmplay.cpp" />
      <source>シナリオが終了しました。</source>
      <translation>The scenario has ended.</translation>
    </message>
    <message>
      <location filename="../../forms/frmplay.cpp" />
      <source>シーン%1を待たずに繰り返すため、再生を止めました。(R: 最初から  Esc: 閉じる)</source>
      <translation>Scenes%1 repeat without waiting, so the play was stopped. (R: restart  Esc: close)</translation>
    </message>
    <message>
      <location filename="../../forms/frmplay.cpp" />
      <source>テスト再生 シーン%1</source>
      <translation>Test Play - Scene%1</translation>
    </message>
    <message>
      <location filename="../../forms/frmplay.cpp" />
      <source>ファイルが指定されていません</source>
      <translation>no file is set</translation>
    </message>
    <message>
      <location filename="../../forms/frmplay.cpp" />
      <source>ファイル名をこのシステムの名前に変換できません</source>
      <translation>the file name cannot be turned into a name of this system</translation>
    </message>
    <message>
      <location filename="../../forms/frmplay.cpp" />
      <source>音を出せないため、音なしで再生します。(%1)</source>
      <translation>Sound is not available: playing without sound. (%1)</translation>
    </message>
    <message>
      <location filename="../../forms/frmplay.cpp" />
      <source>この音を再生できません: %1 (%2)</source>
      <translation>Cannot play this sound: %1 (%2)</translation>
    </message>
    <message>
      <location filename="../../forms/frmprob.cpp" />
      <source>問題の一覧</source>
      <translation>Problems</translation>
    </message>
    <message>
      <location filename="../../forms/frmprob.cpp" />
      <source>問題は見つかりません。</source>
      <translation>No problems found.</translation>
    </message>
    <message>
      <location filename="../../forms/frmprob.cpp" />
      <source>問題の一覧 (%1)</source>
      <translation>Problems (%1)</translation>
    </message>
    <message>
      <location filename="../../forms/frmpublish.cpp" />
      <source>Webページの書き出し先のファイル</source>
      <translation>File to Publish the Web Page To</translation>
    </message>
    <message>
      <location filename="../../forms/frmpublish.cpp" />
      <source>zipファイル (*.zip)</source>
      <translation>zip files (*.zip)</translation>
    </message>
    <message>
      <location filename="../../forms/frmpublish.cpp" />
      <source>HTMLファイル (*.html *.htm)</source>
      <translation>HTML files (*.html *.htm)</translation>
    </message>
    <message>
      <location filename="../../forms/frmpublish.cpp" />
      <source>Webページの書き出しに使うモジュールを開けません。
%1</source>
      <translation>The module for publishing web pages cannot be opened.
%1</translation>
    </message>
    <message>
      <location filename="../../forms/frmpublish.cpp" />
      <source>Webページとして書き出し</source>
      <translation>Publish as Web Page</translation>
    </message>
    <message>
      <location filename="../../forms/frmpublish.cpp" />
      <source>Webページを書き出す形を選んでください。</source>
      <translation>Choose how to publish the web page.</translation>
    </message>
    <message>
      <location filename="../../forms/frmpublish.cpp" />
      <source>フォルダ（そのままWebサーバーに置けます）(&amp;F)</source>
      <translation>A &amp;folder (put it on a web server as it is)</translation>
    </message>
    <message>
      <location filename="../../forms/frmpublish.cpp" />
      <source>1つのHTMLファイル（画像と音も中に入ります）(&amp;H)</source>
      <translation>One &amp;HTML file (pictures and sounds inside)</translation>
    </message>
    <message>
      <location filename="../../forms/frmpublish.cpp" />
      <source>zipファイル（index.htmlが最上位にあり、ゲームの投稿サイト向け）(&amp;Z)</source>
      <translation>A &amp;zip file (index.html at the top, for game hosting sites)</translation>
    </message>
    <message>
      <location filename="../../forms/frmpublish.cpp" />
      <source>画質・音質を落として小さくする（写真と長い音）(&amp;L)</source>
      <translation>Make it smaller, &amp;losing some picture and sound quality (photos, long sounds)</translation>
    </message>
    <message>
      <location filename="../../forms/frmpublish.cpp" />
      <source>次へ</source>
      <translation>Next</translation>
    </message>
    <message>
      <location filename="../../forms/frmpublish.cpp" />
      <location filename="../../platform/messagebox.cpp" />
      <source>キャンセル</source>
      <translation>Cancel</translation>
    </message>
    <message>
      <location filename="../../forms/frmpublish.cpp" />
      <source>Webページの書き出し先のフォルダ</source>
      <translation>Folder to Publish the Web Page To</translation>
    </message>
    <message>
      <location filename="../../forms/frmpublish.cpp" />
      <source>Webページの書き出し先のフォルダ名を扱えません。
%1</source>
      <translation>The name of the folder to publish to cannot be used.
%1</translation>
    </message>
    <message>
      <location filename="../../forms/frmpublish.cpp" />
      <source>Webページの書き出し先のファイル名を扱えません。
%1</source>
      <translation>The name of the file to publish to cannot be used.
%1</translation>
    </message>
    <message>
      <location filename="../../forms/frmpublish.cpp" />
      <source>Webページを書き出しています...</source>
      <translation>Publishing the web page...</translation>
    </message>
    <message>
      <location filename="../../forms/frmpublish.cpp" />
      <source>キャンセルしています...</source>
      <translation>Cancelling...</translation>
    </message>
    <message>
      <location filename="../../forms/frmpublish.cpp" />
      <source>Webページをzipに書き出しました。
%1</source>
      <translation>The web page has been published as a zip.
%1</translation>
    </message>
    <message>
      <location filename="../../forms/frmpublish.cpp" />
      <source>Webページを書き出しました。ブラウザで開きますか？
%1</source>
      <translation>The web page has been published. Open it in the browser?
%1</translation>
    </message>
    <message>
      <location filename="../../forms/frmsetti.cpp" />
      <location filename="../../model/project.cpp" />
      <source>タイトル</source>
      <translation>Title</translation>
    </message>
    <message>
      <location filename="../../forms/frmsetti.cpp" />
      <source>作  者</source>
      <translation>Author</translation>
    </message>
    <message>
      <location filename="../../forms/frmsetti.cpp" />
      <source>作者</source>
      <translation>Author</translation>
    </message>
    <message>
      <location filename="../../forms/frmsetti.cpp" />
      <location filename="../../model/project.cpp" />
      <source>コメント</source>
      <translation>Comment</translation>
    </message>
    <message>
      <location filename="../../forms/frmsetti.cpp" />
      <source>シナリオの設定</source>
      <translation>Scenario Settings</translation>
    </message>
    <message>
      <location filename="../../forms/frmsetti.cpp" />
      <source>Miral作成時にパスを書かない</source>
      <translation>Leave paths out of the script</translation>
    </message>
    <message>
      <location filename="../../forms/frmsetti.cpp" />
      <source>選択ゾーン内をクリックしたときの音(.wav)</source>
      <translation>Sound of a click inside a zone (.wav)</translation>
    </message>
    <message>
      <location filename="../../forms/frmsetti.cpp" />
      <source>選択ゾーン外をクリックしたときの音(.wav)</source>
      <translation>Sound of a click outside the zones (.wav)</translation>
    </message>
    <message>
      <location filename="../../forms/frmsetti.cpp" />
      <source>音のファイル名</source>
      <translation>Sound file name</translation>
    </message>
    <message>
      <location filename="../../forms/frmsozai.cpp" />
      <source>そざい</source>
      <translation>Materials</translation>
    </message>
    <message>
      <location filename="../../forms/frmsozai.cpp" />
      <source>フォルダ指定</source>
      <translation>Choose Folder</translation>
    </message>
    <message>
      <location filename="../../forms/frmsozai.cpp" />
      <source>この素材はシーンの絵に使えません。</source>
      <translation>This material cannot be a scene's picture.</translation>
    </message>
    <message>
      <location filename="../../forms/frmsozai.cpp" />
      <source>この素材はいまのコマンドでは使えません。</source>
      <translation>This material does not suit the current command.</translation>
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
      <location filename="../../map/graph.h" />
      <source>未再生</source>
      <translation>Not played</translation>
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
      <location filename="../../publish/publish.cpp" />
      <location filename="../../script/generator.cpp" />
      <source>シーン%1のゾーン%2のジャンプ先がありません。</source>
      <translation>Scene%1 zone%2 jumps to no scene.</translation>
    </message>
    <message>
      <location filename="../../model/project.cpp" />
      <source>作成者</source>
      <translation>Creator</translation>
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
      <location filename="../../platform/application.cpp" />
      <location filename="../../platform/messagebox.cpp" />
      <source>VEMOより</source>
      <translation>Vemo</translation>
    </message>
    <message>
      <location filename="../../platform/filelists.cpp" />
      <source>フォルダを開けません。
%1
%2</source>
      <translation>Cannot open the folder.
%1
%2</translation>
    </message>
    <message>
      <location filename="../../platform/filelists.cpp" />
      <source>ドライブ %1 を読み込めません。
%2</source>
      <translation>Cannot read drive %1.
%2</translation>
    </message>
    <message>
      <location filename="../../platform/launcher.cpp" />
      <source>ファイルを開くプログラムを起動できませんでした。
%1</source>
      <translation>The program to open the file could not be started.
%1</translation>
    </message>
    <message>
      <location filename="../../platform/messagebox.cpp" />
      <source>はい</source>
      <translation>Yes</translation>
    </message>
    <message>
      <location filename="../../platform/messagebox.cpp" />
      <source>いいえ</source>
      <translation>No</translation>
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
      <location filename="../../platform/startup.cpp" />
      <source>このファイル名はシフトJISで表せないため、開けません。
%1</source>
      <translation>This file name cannot be written in Shift JIS, so the file cannot be opened.
%1</translation>
    </message>
    <message>
      <location filename="../../platform/textinput.cpp" />
      <source>%1に使えない文字が含まれています。
二重引用符 (")、改行、CP932 (シフトJIS) で表せない文字は使えません。</source>
      <translation>%1 holds characters that cannot be used.
Double quotes ("), line breaks and characters that CP932 (Shift JIS) lacks are not allowed.</translation>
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
      <source>PNGを作れませんでした</source>
      <translation>the PNG could not be made</translation>
    </message>
    <message>
      <location filename="../../publish/media.cpp" />
      <source>MP3に変換できません</source>
      <translation>cannot convert it to MP3</translation>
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
      <source>PNGもWebPも作れませんでした</source>
      <translation>neither a PNG nor a WebP came out</translation>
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
      <location filename="../../script/generator.cpp" />
      <source>Miralファイルの書き込み先がプロジェクトファイルそのものなので、書き込みません。
%1
%2</source>
      <translation>The script would be written over the project file itself, so it is not written.
%1
%2</translation>
    </message>
    <message>
      <location filename="../../script/generator.cpp" />
      <source>Miralファイルを書き込めませんでした。
%1
%2</source>
      <translation>The script could not be written.
%1
%2</translation>
    </message>
    <message>
      <location filename="../../script/generator.cpp" />
      <source>書き込んだファイルには別の名前（ハードリンク）がありました。その名前では古い内容のままです。
%1</source>
      <translation>The file written had another name (a hard link), which still holds the old contents.
%1</translation>
    </message>
    <message>
      <location filename="../../sound/sound.cpp" />
      <source>%1 MBまで</source>
      <translation>up to %1 MB</translation>
    </message>
    <message>
      <location filename="../../sound/sound.cpp" />
      <source>1秒に%1音符まで</source>
      <translation>up to %1 notes a second</translation>
    </message>
    <message>
      <location filename="../../sound/sound.cpp" />
      <source>%1分まで</source>
      <translation>up to %1 minutes</translation>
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
