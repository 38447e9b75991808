<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ja">
  <context>
    <name>Vemo</name>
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
      <source>素材</source>
      <translation>Materials</translation>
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
      <source>入ったとき</source>
      <translation>On entering</translation>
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
      <source>シーン%1</source>
      <translation>Scene%1</translation>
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
      <source>ｖＥｍｏより</source>
      <translation>Vemo</translation>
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
      <location filename="../../platform/sound.cpp" />
      <source>%1 MBまで</source>
      <translation>up to %1 MB</translation>
    </message>
    <message>
      <location filename="../../platform/sound.cpp" />
      <source>1秒に%1音符まで</source>
      <translation>up to %1 notes a second</translation>
    </message>
    <message>
      <location filename="../../platform/sound.cpp" />
      <source>%1分まで</source>
      <translation>up to %1 minutes</translation>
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
  </context>
</TS>
