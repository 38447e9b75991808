# Makes the manual's HTML page from docs/manual.md: markdown_py gives the body, and the page
# around it names its encoding, so that a browser opening the file shows the Japanese right.
# Usage: cmake -DMARKDOWN=markdown_py -DIN=manual.md -DOUT=manual.html -P manual.cmake
execute_process(COMMAND ${MARKDOWN} -x tables -x fenced_code -x toc -e utf-8 -o html ${IN}
                OUTPUT_VARIABLE body RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${MARKDOWN} could not read ${IN}")
endif()
# A bar inside a table's code is escaped in the Markdown, and markdown_py keeps the backslash.
string(REPLACE "\\|" "|" body "${body}")
file(WRITE ${OUT}.tmp "<!DOCTYPE html>
<html lang=\"en\">
<head>
<meta charset=\"utf-8\">
<title>Vemo manual</title>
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
