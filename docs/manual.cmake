# Makes a manual's HTML page from its Markdown (docs/manual.md, docs/manual.ja.md): markdown_py
# gives the body, and the page around it names its encoding and language, so that a browser
# opening the file shows the Japanese right and picks Japanese fonts for it.
# Usage: cmake -DMARKDOWN=markdown_py -DIN=manual.md -DOUT=manual.html -DLANG=en -P manual.cmake
if(NOT LANG)
  set(LANG en)
endif()
execute_process(COMMAND ${MARKDOWN} -x tables -x fenced_code -x toc -e utf-8 -o html ${IN}
                OUTPUT_VARIABLE body RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${MARKDOWN} could not read ${IN}")
endif()
# A bar inside a table's code is escaped in the Markdown, and markdown_py keeps the backslash.
string(REPLACE "\\|" "|" body "${body}")
# A line break inside a paragraph is a blank in HTML, which splits Japanese text: join lines
# that break between two characters outside ASCII.
string(REGEX REPLACE "([^\t\n -~])\n[ \t]*([^\t\n -~])" "\\1\\2" body "${body}")
# The two manuals link to each other as Markdown files; installed, they are HTML side by side.
string(REGEX REPLACE "href=\"(manual(\\.ja)?)\\.md" "href=\"\\1.html" body "${body}")
string(REGEX REPLACE ">(manual(\\.ja)?)\\.md</a>" ">\\1.html</a>" body "${body}")
# The page's title is the manual's first heading.
set(title "Vemo manual")
if(body MATCHES "<h1[^>]*>([^<]+)</h1>")
  set(title "${CMAKE_MATCH_1}")
endif()
file(WRITE ${OUT}.tmp "<!DOCTYPE html>
<html lang=\"${LANG}\">
<head>
<meta charset=\"utf-8\">
<title>${title}</title>
<style>
body { max-width: 60em; margin: 1em auto; padding: 0 1em; line-height: 1.5;
       font-family: \"Noto Sans CJK JP\", sans-serif; }
table { border-collapse: collapse; }
th, td { border: 1px solid #aaa; padding: 0.2em 0.4em; vertical-align: top; }
img { max-width: 100%; }
</style>
</head>
<body>
${body}
</body>
</html>
")
file(RENAME ${OUT}.tmp ${OUT})
