/*
 * Builds one self-contained HTML page in memory from a published folder. OneFilePage loads
 * index.html, then reads the folder's files into two maps: top-level scripts and styles as text,
 * the rest as quoted base64 data URIs. Scripts get their file names swapped for those URIs before
 * they are escaped, hashed and moved inline; the page itself gets them afterwards. The collected
 * hashes form the policy, which goes in last. The caller's html is set only on success.
 */
#include "publish/onefile.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <vector>

#include "base/outfolder.h"
#include "base/sha256.h"
#include "base/tr.h"

namespace vemo {

namespace {

// Appends each piece: GCC 12 warns wrongly of overlapping copies in chains of operator+.
std::string Joined(std::initializer_list<std::string_view> pieces) {
  std::string out;
  for (std::string_view piece : pieces) out.append(piece);
  return out;
}

std::string Base64(std::string_view bytes) {
  static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const auto at = [&](std::size_t k) {
      return k < bytes.size() ? static_cast<uint32_t>(static_cast<unsigned char>(bytes[k])) : 0u;
    };
    // Bytes past the end count as zero and their digits become '='. The single byte "A" (0x41)
    // gives v = 0x410000, digits 16 and 16, so "QQ==".
    const uint32_t v = at(i) << 16 | at(i + 1) << 8 | at(i + 2);
    out += kDigits[v >> 18 & 63];
    out += kDigits[v >> 12 & 63];
    out += i + 1 < bytes.size() ? kDigits[v >> 6 & 63] : '=';
    out += i + 2 < bytes.size() ? kDigits[v & 63] : '=';
  }
  return out;
}

std::string MimeOf(std::string_view name) {
  auto ends = [&](std::string_view end) {
    return name.size() >= end.size() && name.substr(name.size() - end.size()) == end;
  };
  if (ends(".png")) return "image/png";
  if (ends(".webp")) return "image/webp";
  if (ends(".mp3")) return "audio/mpeg";
  if (ends(".wav")) return "audio/wav";
  return "application/octet-stream";
}

// The digest a page's policy allows an inline script or style by.
std::string PolicyHash(std::string_view text) {
  // A browser hashes the element's text byte for byte, so the text passed here must already have
  // its final form.
  Sha256 sha;
  sha.Add(text);
  const auto digest = sha.Finish();
  return Joined(
      {"'sha256-", Base64({reinterpret_cast<const char*>(digest.data()), digest.size()}), "'"});
}

void ReplaceAll(std::string* text, std::string_view from, std::string_view to) {
  // The search resumes behind the inserted text, so a replacement is never scanned again. An empty
  // `from` would match forever.
  for (std::size_t at = text->find(from); at != std::string::npos;
       at = text->find(from, at + to.size()))
    text->replace(at, from.size(), to);
}

std::vector<std::string> Names(const OutFolder& folder) {
  std::vector<std::string> names;
  // closedir closes the descriptor given to fdopendir, so the listing uses one of its own and the
  // folder's stays open.
  int fd = ::openat(folder.fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR* dir = fd >= 0 ? ::fdopendir(fd) : nullptr;
  if (!dir) {
    if (fd >= 0) ::close(fd);
    return names;
  }
  while (const dirent* e = ::readdir(dir))
    if (e->d_name[0] != '.') names.emplace_back(e->d_name);
  ::closedir(dir);
  // readdir promises no order; sorting makes the order of reading, and thus which file an error
  // names, repeatable.
  std::sort(names.begin(), names.end());
  return names;
}

// The value of attr="..." in a tag, or empty.
std::string Attribute(std::string_view tag, std::string_view attr) {
  // The leading space keeps "src" from matching inside "data-src". Only double-quoted values
  // directly after the equals sign are found.
  const std::string key = Joined({" ", attr, "=\""});
  const std::size_t at = tag.find(key);
  if (at == std::string_view::npos) return {};
  const std::size_t from = at + key.size(), to = tag.find('"', from);
  return to == std::string_view::npos ? std::string() : std::string(tag.substr(from, to - from));
}

}  // namespace

std::string OneFileTooLargeText(long long max_bytes) {
  // Whole MiB, rounded down: 26214400 gives 25. PublishAsFile recognises the size failure by
  // comparing its error with this text, so the wording must come from here.
  return Tr("1つのファイルにすると %1 MiB より大きくなります", {std::to_string(max_bytes >> 20)});
}

bool OneFilePage(const OutFolder& folder, long long max_bytes, std::string* html,
                 std::string* error) {
  std::string page;
  if (!folder.Read("index.html", 16 << 20, &page)) {
    *error = Tr("%1を読めません", {"index.html"});
    return false;
  }
  // Every file the page may name, as data; the sizes first, so that nothing is read in vain.
  std::map<std::string, std::string> data;  // "NAME" -> "data:..."
  long long total = static_cast<long long>(page.size());
  std::vector<std::pair<std::string, const OutFolder*>> files;
  // The list above keeps pointers into this array, so it has to live as long as the list is used.
  OutFolder subs[2];
  const char* kSubs[2] = {"pictures", "sounds"};
  for (const std::string& name : Names(folder)) files.emplace_back(name, &folder);
  for (int i = 0; i < 2; ++i) {
    std::string why;
    // A subfolder that cannot be opened is skipped, since a page without pictures or sounds need
    // not have one.
    if (!folder.OpenSub(kSubs[i], false, &subs[i], &why)) continue;
    for (const std::string& name : Names(subs[i]))
      files.emplace_back(Joined({kSubs[i], "/", name}), &subs[i]);
  }
  std::map<std::string, std::string> texts;  // the scripts and the style, as they are
  for (const auto& [name, in] : files) {
    const std::string base = name.substr(name.find('/') + 1);
    long long size = 0;
    const int fd = in->OpenRegular(base, &size);
    if (fd < 0) continue;
    ::close(fd);
    // Base64 turns 3 bytes into 4 characters, and 64 allows for the URI's prefix and quotes: 3000
    // bytes count as 4064. Text files are counted the same way.
    total += size * 4 / 3 + 64;
    if (total > max_bytes) {
      *error = OneFileTooLargeText(max_bytes);
      return false;
    }
    std::string bytes;
    if (!in->Read(base, max_bytes, &bytes)) {
      *error = Tr("%1を読めません", {name});
      return false;
    }
    // The length test comes first because substr would throw if size() - 4 wrapped around on a
    // shorter name.
    const bool text = name.find('/') == std::string::npos &&
                      (name.size() > 3 && (name.substr(name.size() - 3) == ".js" ||
                                           name.substr(name.size() - 4) == ".css"));
    if (text)
      texts[name] = std::move(bytes);
    else
      data[Joined({"\"", name, "\""})] =
          Joined({"\"data:", MimeOf(name), ";base64,", Base64(bytes), "\""});
  }
  auto with_data = [&](std::string text) {
    for (const auto& [quoted, uri] : data) ReplaceAll(&text, quoted, uri);
    return text;
  };
  // Scripts move to the end of the body, in their order: inline, they run where they stand,
  // and the player wants the page parsed, as "defer" gave it.
  std::string scripts, script_hashes, style_hashes;
  for (std::size_t at = page.find("<script"); at != std::string::npos;
       at = page.find("<script", at)) {
    const std::size_t end = page.find("</script>", at);
    if (end == std::string::npos) break;
    const std::string src = Attribute(page.substr(at, page.find('>', at) - at), "src");
    auto it = texts.find(src);
    // A script without a src naming a loaded file stays where it is, and the search goes on from
    // its end tag.
    if (it == texts.end()) {
      at = end;
      continue;
    }
    // Nothing in a script may end its element early.
    std::string code = with_data(it->second);
    // In a JavaScript string "<\/" still reads as "</". This must precede the hash, which covers
    // the escaped text.
    ReplaceAll(&code, "</", "<\\/");
    script_hashes += Joined({" ", PolicyHash(code)});
    scripts += Joined({"<script>", code, "</script>\n"});
    // 9 is the length of "</script>"; a newline right after it goes too. The following text moves
    // up to `at`, so the next search starts there without skipping anything.
    page.erase(at, end + 9 - at + (end + 9 < page.size() && page[end + 9] == '\n'));
  }
  for (std::size_t at = page.find("<link"); at != std::string::npos;
       at = page.find("<link", at + 1)) {
    const std::size_t end = page.find('>', at);
    if (end == std::string::npos) break;
    const std::string tag = page.substr(at, end + 1 - at);
    auto it = texts.find(Attribute(tag, "href"));
    if (Attribute(tag, "rel") != "stylesheet" || it == texts.end()) continue;
    std::string style = it->second;
    ReplaceAll(&style, "</", "<\\/");
    style_hashes += Joined({" ", PolicyHash(style)});
    page.replace(at, tag.size(), Joined({"<style>", style, "</style>"}));
  }
  // The moved scripts are inserted only after this pass, so their hashed text is not altered
  // again.
  page = with_data(page);
  // The last "</body>" is taken; without one the scripts go at the very end.
  const std::size_t body_end = page.rfind("</body>");
  page.insert(body_end == std::string::npos ? page.size() : body_end, scripts);
  // Nothing outside the file is ever asked for.
  const std::string policy =
      Joined({"default-src 'none'; script-src", script_hashes, "; style-src", style_hashes,
              "; img-src data:; media-src data:; base-uri 'none'; form-action 'none'"});
  const std::size_t meta = page.find("http-equiv=\"Content-Security-Policy\"");
  if (meta != std::string::npos) {
    const std::size_t from = page.find("content=\"", meta);
    const std::size_t to = from == std::string::npos ? from : page.find('"', from + 9);
    // 9 is the length of content=" with its quote. The policy holds only single quotes, so it
    // cannot end the attribute. A page without this meta tag is left without a policy.
    if (to != std::string::npos) page.replace(from + 9, to - from - 9, policy);
  }
  *html = std::move(page);
  return true;
}

}  // namespace vemo
