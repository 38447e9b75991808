# Writes OUT, a C++ unit that holds the compiled catalogues EN and JA (.qm files) as byte arrays
# for vemo::CatalogueData.
function(bytes path var)
  file(READ "${path}" hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," out "${hex}")
  set(${var} "${out}" PARENT_SCOPE)
endfunction()
bytes("${EN}" en)
bytes("${JA}" ja)
set(text "// Made by platform/embed-texts.cmake from resources/texts; do not edit.\n#include <span>\n\n#include \"base/tr.h\"\n\nnamespace vemo {\n\nnamespace {\nconst unsigned char kEn[] = {${en}0};\nconst unsigned char kJa[] = {${ja}0};\n}  // namespace\n\nstd::span<const unsigned char> CatalogueData(Language language) {\n  if (language == Language::English) return {kEn, sizeof kEn - 1};\n  return {kJa, sizeof kJa - 1};\n}\n\n}  // namespace vemo\n")
file(WRITE "${OUT}.new" "${text}")
file(COPY_FILE "${OUT}.new" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.new")
