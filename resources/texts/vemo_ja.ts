<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja" sourcelanguage="en">
  <context>
    <name>Vemo</name>
    <message>
      <location filename="../../base/textfile.cpp" />
      <source>the path holds bytes that are not CP932</source>
      <translation type="unfinished" />
    </message>
    <message>
      <location filename="../../base/textfile.cpp" />
      <source>not a regular file</source>
      <translation type="unfinished" />
    </message>
    <message>
      <location filename="../../base/textfile.cpp" />
      <source>a symbolic link of another user in a shared folder, not followed</source>
      <translation type="unfinished" />
    </message>
    <message>
      <location filename="../../forms/frmmain.cpp" />
      <source>MIDI (*.mid *.MID)</source>
      <translation type="unfinished" />
    </message>
    <message>
      <location filename="../../forms/frmmain.cpp" />
      <source>WAVE (*.wav *.WAV)</source>
      <translation type="unfinished" />
    </message>
  </context>
</TS>
