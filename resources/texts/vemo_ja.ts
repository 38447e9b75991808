<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja" sourcelanguage="en">
  <context>
    <name>Vemo</name>
    <message>
      <location filename="../../cli/args.cpp" />
      <source>--twips needs a whole number from 1 to 1440</source>
      <translation>--twips には 1 から 1440 の整数を指定してください</translation>
    </message>
    <message>
      <location filename="../../cli/args.cpp" />
      <location filename="../../cli/main.cpp" />
      <source>unknown option '%1'</source>
      <translation>不明なオプション '%1'</translation>
    </message>
    <message>
      <location filename="../../cli/args.cpp" />
      <source>option '%1' takes no value</source>
      <translation>オプション '%1' は値をとりません</translation>
    </message>
    <message>
      <location filename="../../cli/args.cpp" />
      <source>option '%1' needs a value</source>
      <translation>オプション '%1' には値が必要です</translation>
    </message>
    <message>
      <location filename="../../cli/args.cpp" />
      <source>%1: missing %2</source>
      <translation>%1: %2 がありません</translation>
    </message>
    <message>
      <location filename="../../cli/args.cpp" />
      <source>%1: unexpected argument '%2'</source>
      <translation>%1: 余分な引数 '%2'</translation>
    </message>
    <message>
      <location filename="../../cli/check.cpp" />
      <source>usage: vemoc check [--twips N] [--json] FILE.vem|-
Writes nothing. Lists every problem, one line each on stdout: damage, jumps without a
target, missing pictures and materials, materials of the wrong kind, click zones with an
empty rectangle, waiting times outside 1 to 600, scenes that scene 1 cannot reach.
- reads the project from standard input, as one in the current folder.
--json prints them as a JSON list instead, one object each: scene (null for the settings
and the file itself), slot (null for none), kind (a code word for the kind of problem) and
message (the line without its place).
A file that cannot be opened is said on stderr.
exit status: 0 nothing to report, 1 problems listed, 2 the file cannot be read
</source>
      <translation>使い方: vemoc check [--twips N] [--json] FILE.vem|-
何も書き込みません。すべての問題を標準出力に1行ずつ一覧します: 壊れた所、ジャンプ先のない
ジャンプ、見つからない画像と素材、種類の違う素材、矩形が空のクリックゾーン、1 から 600 の
範囲にない待ち時間、シーン 1 から来られないシーン。
- ならプロジェクトを標準入力から、現在のフォルダのものとして読みます。
--json なら代わりに JSON のリストで、1つずつオブジェクトとして出力します: scene (設定と
ファイルそのものは null)、slot (ないときは null)、kind (問題の種類を表すコード) と
message (場所を除いた行)。
開けないファイルは標準エラー出力で知らせます。
終了ステータス: 0 報告することがない、1 問題を一覧した、2 ファイルを読めない
</translation>
    </message>
    <message>
      <location filename="../../cli/io.cpp" />
      <source>standard output: %1</source>
      <translation>標準出力: %1</translation>
    </message>
    <message>
      <location filename="../../cli/io.cpp" />
      <source>standard input: %1</source>
      <translation>標準入力: %1</translation>
    </message>
    <message>
      <location filename="../../cli/json.cpp" />
      <source>usage: vemoc export [--twips N] FILE.vem|-
Prints the scenario as JSON (UTF-8): the settings, then each scene in use with each slot
in use. A text that UTF-8 cannot carry byte for byte is given as {"cp932": "hex bytes"}.
- reads the project from standard input, as one in the current folder.
exit status: 0 printed, 2 the file cannot be read
</source>
      <translation>使い方: vemoc export [--twips N] FILE.vem|-
シナリオを JSON (UTF-8) で出力します: 設定、次に使っているシーンごとに使っているスロット。
UTF-8 でバイトどおりに表せない文字列は {"cp932": "16進数のバイト"} として出力します。
- ならプロジェクトを標準入力から、現在のフォルダのものとして読みます。
終了ステータス: 0 出力した、2 ファイルを読めない
</translation>
    </message>
    <message>
      <location filename="../../cli/json.cpp" />
      <source>usage: vemoc import [--twips N] IN.json|- OUT.vem
Writes the project file OUT.vem from JSON as export prints it (- reads it from standard
input). Only that shape is taken: settings and scenes are needed, and an unknown key, a
missing one or a value of the wrong type is refused with the key's place
(scenes[3].zones[0]: unknown key "comand").
exit status: 0 written, 2 refused or not written
</source>
      <translation>使い方: vemoc import [--twips N] IN.json|- OUT.vem
export が出力する形の JSON からプロジェクトファイル OUT.vem を書き出します (- なら標準入力
から読みます)。その形だけを受け付けます: settings と scenes が必要で、不明なキー、ない
キー、型の違う値はキーの場所を付けて断ります
(scenes[3].zones[0]: 不明なキー "comand")。
終了ステータス: 0 書き出した、2 断った、または書き出さなかった
</translation>
    </message>
    <message>
      <location filename="../../cli/json.cpp" />
      <source>the project would be larger than %1, more than any project file holds (%2 bytes)</source>
      <translation>プロジェクトが %1 より大きく、どのプロジェクトファイルよりも大きくなります (%2 バイト)</translation>
    </message>
    <message>
      <location filename="../../cli/json.cpp" />
      <source>the project file would not open again</source>
      <translation>プロジェクトファイルをもう一度開けなくなります</translation>
    </message>
    <message>
      <location filename="../../cli/json.cpp" />
      <source>standard input</source>
      <translation>標準入力</translation>
    </message>
    <message>
      <location filename="../../cli/json.cpp" />
      <source>%1: not written: %2</source>
      <translation>%1: 書き込みませんでした: %2</translation>
    </message>
    <message>
      <location filename="../../cli/main.cpp" />
      <source>usage: vemoc [--twips N] COMMAND ...

commands:
  generate [-o OUT] FILE.vem   write the script of FILE.vem (next to it, or to OUT)
  check [--json] FILE.vem|-    list the problems of FILE.vem
  export FILE.vem|-            print FILE.vem as JSON
  import IN.json|- OUT.vem     write a project file from such JSON
  play [--from N] --events EVENTS|@FILE|@- FILE.vem   play FILE.vem, one line per happening
  map [--played TRACE]... FILE.vem [-o OUT]
                               draw the scene map (DOT, or OUT.dot, OUT.svg, OUT.png),
                               what the traces of vemoc play reached marked
  publish FILE.vem -o DIR      write the scenario as a web page into DIR

A FILE of "-" is standard input. "--" ends the options.

options:
  --twips N    twips per pixel for both directions (default 15)
  --help       this text, or with a command, that command's text
  --version    the version
</source>
      <translation>使い方: vemoc [--twips N] COMMAND ...

コマンド:
  generate [-o OUT] FILE.vem   FILE.vem のスクリプトを書き出す (隣に、または OUT に)
  check [--json] FILE.vem|-    FILE.vem の問題を一覧する
  export FILE.vem|-            FILE.vem を JSON で出力する
  import IN.json|- OUT.vem     その JSON からプロジェクトファイルを書き出す
  play [--from N] --events EVENTS|@FILE|@- FILE.vem   FILE.vem を再生し、起きたことを1行ずつ出力する
  map [--played TRACE]... FILE.vem [-o OUT]
                               シーンマップを描く (DOT、または OUT.dot、OUT.svg、OUT.png)。
                               vemoc play のトレースが届いたところに印を付ける
  publish FILE.vem -o DIR      シナリオを Web ページとして DIR に書き出す

FILE が "-" なら標準入力です。"--" でオプションが終わります。

オプション:
  --twips N    1 ピクセルの twips (縦横とも、既定は 15)
  --help       この説明、コマンドを付けるとそのコマンドの説明
  --version    バージョン
</translation>
    </message>
    <message>
      <location filename="../../cli/main.cpp" />
      <source>usage: vemoc generate [--twips N] [-o OUT] FILE.vem
Writes the script of FILE.vem, by default next to it under the script name (FILE.MRL);
-o - writes it to stdout. Never over FILE.vem itself, nor over anything but a regular file.
Messages go to stderr, one line each.
exit status: 0 written, 1 written but jumps without a target were reported,
             2 nothing written
</source>
      <translation>使い方: vemoc generate [--twips N] [-o OUT] FILE.vem
FILE.vem のスクリプトを、既定ではその隣にスクリプトの名前 (FILE.MRL) で書き出します。
-o - なら標準出力に書き出します。FILE.vem そのものや、通常のファイル以外には書き込みません。
メッセージは標準エラー出力に1行ずつ出ます。
終了ステータス: 0 書き出した、1 書き出したがジャンプ先のないジャンプを報告した、
                2 何も書き出さなかった
</translation>
    </message>
    <message>
      <location filename="../../cli/main.cpp" />
      <location filename="../../cli/publish.cpp" />
      <source>%1: the path holds characters that CP932 cannot hold</source>
      <translation>%1: パスに CP932 で表せない文字があります</translation>
    </message>
    <message>
      <location filename="../../cli/main.cpp" />
      <source>standard input: the current folder cannot be read or its name is not CP932</source>
      <translation>標準入力: 現在のフォルダを読めないか、その名前が CP932 で表せません</translation>
    </message>
    <message>
      <location filename="../../cli/main.cpp" />
      <source>%1: the current folder cannot be read or its name is not CP932</source>
      <translation>%1: 現在のフォルダを読めないか、その名前が CP932 で表せません</translation>
    </message>
    <message>
      <location filename="../../cli/main.cpp" />
      <source>unknown command: %1</source>
      <translation>不明なコマンド: %1</translation>
    </message>
    <message>
      <location filename="../../cli/map.cpp" />
      <source>usage: vemoc map [--twips N] [--played TRACE]... FILE.vem [-o OUT]
Draws the scene map of FILE.vem: every scene with a picture and every jump, marked as
start, end, unreachable or faulty. Graphviz DOT text on stdout (also with -o -), or OUT by
its extension: .dot, .svg or .png. No display is needed.
--played TRACE, once for each trace that vemoc play printed (- for standard input): every
scene and jump gets the class played or unplayed (in the SVG too), what no play reached
is drawn grey and dotted, with a mark.
exit status: 0 written, 2 the file or a trace cannot be read, a trace is not of this
scenario or the map is not written
</source>
      <translation>使い方: vemoc map [--twips N] [--played TRACE]... FILE.vem [-o OUT]
FILE.vem のシーンマップを描きます: 画像のあるすべてのシーンとすべてのジャンプに、開始、
終了、到達できない、誤りの印を付けます。Graphviz の DOT テキストを標準出力に (-o - でも)、
または OUT に拡張子どおりに書き出します: .dot、.svg、.png。画面は要りません。
--played TRACE は vemoc play が出力したトレースごとに1回 (- なら標準入力): すべての
シーンとジャンプに played か unplayed のクラスを付け (SVG でも)、どの再生も届かなかった
ところを灰色の点線にし、印を付けます。
終了ステータス: 0 書き出した、2 ファイルかトレースを読めない、トレースがこのシナリオの
ものでない、またはマップを書き出せなかった
</translation>
    </message>
    <message>
      <location filename="../../cli/map.cpp" />
      <source>%1: the map is written as .dot, .svg or .png</source>
      <translation>%1: マップは .dot、.svg、.png のどれかに書き出します</translation>
    </message>
    <message>
      <location filename="../../cli/map.cpp" />
      <source>%1: is the project file itself; the map is not written there</source>
      <translation>%1: プロジェクトファイルそのものなので、マップを書き込みません</translation>
    </message>
    <message>
      <location filename="../../cli/play.cpp" />
      <source>usage: vemoc play [--twips N] [--from N] --events EVENTS|@FILE|@- FILE.vem
Plays FILE.vem as its script would, from scene 1 (or scene N), and prints one line per
happening as it happens: TIME scene N, TIME midi "PATH", TIME wave "PATH", TIME end,
TIME loop N... (TIME in ms from the start, PATH the file's full path).
EVENTS: items separated by ';': click X,Y (press and release at picture pixel X,Y),
press X,Y, release X,Y, wait MS. Timers fire only during waits. The waits may add up to
9007199254740991 ms. @FILE reads the events from FILE, @- from standard input (line
ends count as ';').
exit status: 0 played, 2 the file cannot be read, the events are wrong, the start scene
has no picture or the trace cannot be written
</source>
      <translation>使い方: vemoc play [--twips N] [--from N] --events EVENTS|@FILE|@- FILE.vem
FILE.vem をそのスクリプトのとおりにシーン 1 (またはシーン N) から再生し、起きたことを
起きたときに1行ずつ出力します: TIME scene N、TIME midi "PATH"、TIME wave "PATH"、TIME end、
TIME loop N... (TIME は開始からの ms、PATH はファイルのフルパス)。
EVENTS: ';' で区切った項目: click X,Y (画像のピクセル X,Y で押して離す)、
press X,Y、release X,Y、wait MS。タイマーは待つ間にだけ動きます。待ち時間の合計は
9007199254740991 ms までです。@FILE ならイベントを FILE から、@- なら標準入力から読みます
(改行は ';' と同じです)。
終了ステータス: 0 再生した、2 ファイルを読めない、イベントが正しくない、開始するシーンに
画像がない、または再生の記録を書き込めない
</translation>
    </message>
    <message>
      <location filename="../../cli/play.cpp" />
      <source>--events @%1: %2</source>
      <translation>--events @%1: %2</translation>
    </message>
    <message>
      <location filename="../../cli/play.cpp" />
      <source>--from needs a scene number from 1 to 100</source>
      <translation>--from には 1 から 100 のシーン番号を指定してください</translation>
    </message>
    <message>
      <location filename="../../cli/play.cpp" />
      <source>play: missing --events</source>
      <translation>play: --events がありません</translation>
    </message>
    <message>
      <location filename="../../cli/play.cpp" />
      <source>--events: %1</source>
      <translation>--events: %1</translation>
    </message>
    <message>
      <location filename="../../cli/play.cpp" />
      <source>the trace cannot be written: %1</source>
      <translation>再生の記録を書き込めません: %1</translation>
    </message>
    <message>
      <location filename="../../cli/publish.cpp" />
      <source>usage: vemoc publish [--twips N] [--jobs N] [--lossy] [--quiet] FILE.vem -o DIR
Writes FILE.vem as a web page into DIR: index.html, the player and the scenes (named by
their content), the pictures as lossless WebP where that is smaller than PNG, else as PNG
(the same pixels either way), and the sounds (WAVE as it is or as PCM, MIDI rendered as
MP3). DIR is made, or must be empty or a folder that vemoc publish wrote before; nothing
else is written into, nothing is written through a link, and a second publish into it at
the same time is refused. index.html is put in place last, so a page broken off halfway
still plays as it was. Sounds are refused as the test play refuses them.
Converted materials are kept in $XDG_CACHE_HOME/vemo/publish (~/.cache/vemo/publish), at
most 1 GiB: the entries used longest ago go first.
-o NAME.html writes the page as one file that plays alone (pictures and sounds inside, at
most 100 MB); -o NAME.zip writes the folder as a zip with index.html at its root.
--lossy makes the page smaller, no longer exact: a picture of more than 256 colours
becomes WebP of quality 90 (unless its PNG is smaller) and a WAVE longer than 10 s an MP3
(variable bit rate, LAME quality 2).
--jobs N converts N materials at a time (default: VEMO_JOBS, else one per core); the
folder written is the same whatever N.
On a terminal, one line on stderr follows the work (steps done of all); --quiet (-q)
leaves it out.
Prints one line per material on stdout: material "PUBLISHED" "ORIGINAL".
Messages go to stderr, one line each.
exit status: 0 written, 2 refused or not written
</source>
      <translation>使い方: vemoc publish [--twips N] [--jobs N] [--lossy] [--quiet] FILE.vem -o DIR
FILE.vem を Web ページとして DIR に書き出します: index.html、プレーヤーとシーン (内容から
名付けます)、画像 (PNG より小さくなるときは可逆圧縮の WebP、それ以外は PNG。どちらでも
画素は同じです) と音 (WAVE はそのままか PCM に、MIDI は MP3 にします)。DIR は
作るか、空か、前に vemoc publish が書き出したフォルダでなければなりません。ほかには書き
込まず、リンクを通して書き込まず、同時に二つ目の publish が書き込むことは断ります。
index.html を最後に置くので、途中で止まったページも前のとおりに再生できます。音は
テスト再生が断るとおりに断ります。
変換した素材は $XDG_CACHE_HOME/vemo/publish (~/.cache/vemo/publish) に最大 1 GiB まで
残します: いちばん長く使っていないものから消します。
-o NAME.html ならページをそれだけで再生できる1つのファイル (画像と音を含み、最大 100 MB)
に、-o NAME.zip ならフォルダを index.html が一番上にある zip に書き出します。
--lossy ならページを小さくし、正確さは保ちません: 256 色より多い画像は品質 90 の WebP に
(PNG のほうが小さければ PNG のまま)、10 秒より長い WAVE は MP3 (可変ビットレート、
LAME の品質 2) にします。
--jobs N なら N 個の素材を同時に変換します (既定: VEMO_JOBS、なければコアごとに1つ)。
N がいくつでも書き出すフォルダは同じです。
端末では標準エラー出力の1行が作業の進み (済んだ手順 / 全体) を示します。--quiet (-q) なら
示しません。
素材ごとに1行を標準出力に出力します: material "PUBLISHED" "ORIGINAL"。
メッセージは標準エラー出力に1行ずつ出ます。
終了ステータス: 0 書き出した、2 断った、または書き出さなかった
</translation>
    </message>
    <message>
      <location filename="../../cli/publish.cpp" />
      <source>publishing: %1 of %2</source>
      <translation>書き出し中: %1 / %2</translation>
    </message>
    <message>
      <location filename="../../cli/publish.cpp" />
      <source>publishing: %1 of %2, converting %3</source>
      <translation>書き出し中: %1 / %2、%3 を変換中</translation>
    </message>
    <message>
      <location filename="../../cli/publish.cpp" />
      <source>--jobs needs a whole number from 1 to 256</source>
      <translation>--jobs には 1 から 256 の整数を指定してください</translation>
    </message>
    <message>
      <location filename="../../cli/publish.cpp" />
      <source>publish: -o given twice</source>
      <translation>publish: -o が二度指定されています</translation>
    </message>
    <message>
      <location filename="../../cli/publish.cpp" />
      <source>publish: missing -o DIR</source>
      <translation>publish: -o DIR がありません</translation>
    </message>
    <message>
      <location filename="../../cli/scenariojson.cpp" />
      <source>unknown key "%1"</source>
      <translation>不明なキー "%1"</translation>
    </message>
    <message>
      <location filename="../../cli/scenariojson.cpp" />
      <source>missing key "%1"</source>
      <translation>キー "%1" がありません</translation>
    </message>
    <message>
      <location filename="../../cli/scenariojson.cpp" />
      <source>nested more than %1 levels deep, which no scenario needs</source>
      <translation>入れ子が %1 段より深く、どのシナリオにも要らない深さです</translation>
    </message>
    <message>
      <location filename="../../cli/scenariojson.cpp" />
      <source>not valid JSON</source>
      <translation>正しい JSON ではありません</translation>
    </message>
    <message>
      <location filename="../../cli/scenariojson.cpp" />
      <source>not the shape of JSON that export prints</source>
      <translation>export が出力する形の JSON ではありません</translation>
    </message>
    <message>
      <location filename="../../forms/frmmain.cpp" />
      <source>MIDI (*.mid *.MID)</source>
      <translation>MIDI (*.mid *.MID)</translation>
    </message>
    <message>
      <location filename="../../forms/frmmain.cpp" />
      <source>WAVE (*.wav *.WAV)</source>
      <translation>WAVE (*.wav *.WAV)</translation>
    </message>
    <message>
      <location filename="../../play/trace.cpp" />
      <source>not an event (click X,Y, press X,Y, release X,Y or wait MS): %1</source>
      <translation>イベントではありません (click X,Y、press X,Y、release X,Y、wait MS のどれか): %1</translation>
    </message>
    <message>
      <location filename="../../play/trace.cpp" />
      <source>the waits pass the clock's end (%1 ms) at: %2</source>
      <translation>待ち時間の合計が時計の終わり (%1 ms) を超えます: %2</translation>
    </message>
    <message>
      <source>usage: vemoc [--twips N] COMMAND ...

commands:
  generate [-o OUT] FILE.vem   write the script of FILE.vem (next to it, or to OUT)
  check [--json] FILE.vem|-    list the problems of FILE.vem
  export FILE.vem|-            print FILE.vem as JSON
  import IN.json|- OUT.vem     write a project file from such JSON
  play [--from N] --events EVENTS|@FILE|@- FILE.vem   play FILE.vem, one line per happening
  map FILE.vem [-o OUT]        draw the scene map (DOT, or OUT.dot, OUT.svg, OUT.png)
  publish FILE.vem -o DIR      write the scenario as a web page into DIR

A FILE of "-" is standard input. "--" ends the options.

options:
  --twips N    twips per pixel for both directions (default 15)
  --help       this text, or with a command, that command's text
  --version    the version
</source>
      <translation type="vanished">使い方: vemoc [--twips N] COMMAND ...

コマンド:
  generate [-o OUT] FILE.vem   FILE.vem のスクリプトを書き出す (隣に、または OUT に)
  check [--json] FILE.vem|-    FILE.vem の問題を一覧する
  export FILE.vem|-            FILE.vem を JSON で出力する
  import IN.json|- OUT.vem     その JSON からプロジェクトファイルを書き出す
  play [--from N] --events EVENTS|@FILE|@- FILE.vem   FILE.vem を再生し、起きたことを1行ずつ出力する
  map FILE.vem [-o OUT]        シーンマップを描く (DOT、または OUT.dot、OUT.svg、OUT.png)
  publish FILE.vem -o DIR      シナリオを Web ページとして DIR に書き出す

FILE が "-" なら標準入力です。"--" でオプションが終わります。

オプション:
  --twips N    1 ピクセルの twips (縦横とも、既定は 15)
  --help       この説明、コマンドを付けるとそのコマンドの説明
  --version    バージョン
</translation>
    </message>
    <message>
      <source>usage: vemoc map [--twips N] FILE.vem [-o OUT]
Draws the scene map of FILE.vem: every scene with a picture and every jump, marked as
start, end, unreachable or faulty. Graphviz DOT text on stdout (also with -o -), or OUT by
its extension: .dot, .svg or .png. No display is needed.
exit status: 0 written, 2 the file cannot be read or the map not written
</source>
      <translation type="vanished">使い方: vemoc map [--twips N] FILE.vem [-o OUT]
FILE.vem のシーンマップを描きます: 画像のあるすべてのシーンとすべてのジャンプに、開始、
終了、到達できない、誤りの印を付けます。Graphviz の DOT テキストを標準出力に (-o - でも)、
または OUT に拡張子どおりに書き出します: .dot、.svg、.png。画面は要りません。
終了ステータス: 0 書き出した、2 ファイルを読めないかマップを書き出せなかった
</translation>
    </message>
    <message>
      <source>usage: vemoc publish [--twips N] [--jobs N] [--quiet] FILE.vem -o DIR
Writes FILE.vem as a web page into DIR: index.html, the player and the scenes (named by
their content), the pictures as PNG and the sounds (WAVE as it is or as PCM, MIDI rendered
as MP3). DIR is made, or must be empty or a folder that vemoc publish wrote before; nothing
else is written into, nothing is written through a link, and a second publish into it at
the same time is refused. index.html is put in place last, so a page broken off halfway
still plays as it was. Sounds are refused as the test play refuses them.
Converted materials are kept in $XDG_CACHE_HOME/vemo/publish (~/.cache/vemo/publish), at
most 1 GiB: the entries used longest ago go first.
-o NAME.html writes the page as one file that plays alone (pictures and sounds inside, at
most 100 MB); -o NAME.zip writes the folder as a zip with index.html at its root.
--jobs N converts N materials at a time (default: VEMO_JOBS, else one per core); the
folder written is the same whatever N.
On a terminal, one line on stderr follows the work (steps done of all); --quiet (-q)
leaves it out.
Prints one line per material on stdout: material "PUBLISHED" "ORIGINAL".
Messages go to stderr, one line each.
exit status: 0 written, 2 refused or not written
</source>
      <translation type="vanished">使い方: vemoc publish [--twips N] [--jobs N] [--quiet] FILE.vem -o DIR
FILE.vem を Web ページとして DIR に書き出します: index.html、プレーヤーとシーン (内容から
名付けます)、PNG にした画像と音 (WAVE はそのままか PCM に、MIDI は MP3 にします)。DIR は
作るか、空か、前に vemoc publish が書き出したフォルダでなければなりません。ほかには書き
込まず、リンクを通して書き込まず、同時に二つ目の publish が書き込むことは断ります。
index.html を最後に置くので、途中で止まったページも前のとおりに再生できます。音は
テスト再生が断るとおりに断ります。
変換した素材は $XDG_CACHE_HOME/vemo/publish (~/.cache/vemo/publish) に最大 1 GiB まで
残します: いちばん長く使っていないものから消します。
-o NAME.html ならページをそれだけで再生できる1つのファイル (画像と音を含み、最大 100 MB)
に、-o NAME.zip ならフォルダを index.html が一番上にある zip に書き出します。
--jobs N なら N 個の素材を同時に変換します (既定: VEMO_JOBS、なければコアごとに1つ)。
N がいくつでも書き出すフォルダは同じです。
端末では標準エラー出力の1行が作業の進み (済んだ手順 / 全体) を示します。--quiet (-q) なら
示しません。
素材ごとに1行を標準出力に出力します: material "PUBLISHED" "ORIGINAL"。
メッセージは標準エラー出力に1行ずつ出ます。
終了ステータス: 0 書き出した、2 断った、または書き出さなかった
</translation>
    </message>
  </context>
</TS>
