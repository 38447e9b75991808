<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ja">
  <context>
    <name>Vemo</name>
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
      <source>入ったとき</source>
      <translation type="unfinished" />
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
  </context>
</TS>
