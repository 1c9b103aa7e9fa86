#include "TSvgText.h"

#include <cstdio>
#include <vector>

namespace {

// Decodes UTF-8; a byte that does not start a valid sequence becomes
// U+FFFD, so that a file name in another encoding still gives valid XML.
std::vector<char32_t> Decode(const std::string& text) {
  std::vector<char32_t> code_points;
  std::size_t i = 0;
  while (i < text.size()) {
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    char32_t c = 0;
    if (lead < 0x80) {
      length = 1;
      c = lead;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
      c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      c = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      c = lead & 0x07;
    }
    bool valid = length > 0 && i + length <= text.size();
    for (std::size_t k = 1; valid && k < length; ++k) {
      const unsigned char next = static_cast<unsigned char>(text[i + k]);
      valid = (next & 0xC0) == 0x80;
      c = (c << 6) | (next & 0x3F);
    }
    // Overlong forms, surrogates and code points beyond Unicode.
    if (valid && ((length == 3 && c < 0x800) || (length == 4 && c < 0x10000) ||
                  (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)) {
      valid = false;
    }
    if (!valid) {
      code_points.push_back(0xFFFD);
      ++i;
      continue;
    }
    code_points.push_back(c);
    i += length;
  }
  return code_points;
}

// XML 1.0 allows tab, LF and CR of the control characters, and neither
// U+FFFE nor U+FFFF.
bool AllowedInXml(char32_t c) {
  if (c < 0x20) return c == 0x9 || c == 0xA || c == 0xD;
  return c != 0xFFFE && c != 0xFFFF;
}

void AppendUtf8(char32_t c, std::string* out) {
  if (c < 0x80) {
    *out += static_cast<char>(c);
  } else if (c < 0x800) {
    *out += static_cast<char>(0xC0 | (c >> 6));
    *out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    *out += static_cast<char>(0xE0 | (c >> 12));
    *out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    *out += static_cast<char>(0xF0 | (c >> 18));
    *out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    *out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

std::string TSvgText::Escape(const std::string& text) {
  std::string out;
  for (char32_t c : Decode(text)) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&apos;";
        break;
      // As references: a parser turns raw tab, LF and CR in an attribute
      // into spaces, and CR anywhere into LF, and a file name that holds
      // them could no longer be matched to its line.
      case '\t':
        out += "&#9;";
        break;
      case '\n':
        out += "&#10;";
        break;
      case '\r':
        out += "&#13;";
        break;
      default:
        AppendUtf8(AllowedInXml(c) ? c : 0xFFFD, &out);
    }
  }
  return out;
}

std::string TSvgText::Json(const std::string& text) {
  std::string out = "\"";
  for (char32_t c : Decode(text)) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      // Every control character as an escape: JSON forbids them raw, and
      // XML would drop most of them.
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
      out += escape;
    } else {
      AppendUtf8(AllowedInXml(c) ? c : 0xFFFD, &out);
    }
  }
  return out + "\"";
}

std::string TSvgText::Shorten(const std::string& text, std::size_t length) {
  const std::vector<char32_t> code_points = Decode(text);
  if (code_points.size() <= length || length < 3) return text;
  // The end of a file name tells replicates apart more often than its
  // start: two thirds of the room go to it.
  const std::size_t head = (length - 1) / 3;
  const std::size_t tail = length - 1 - head;
  std::string out;
  for (std::size_t i = 0; i < head; ++i) AppendUtf8(code_points[i], &out);
  AppendUtf8(0x2026, &out);
  for (std::size_t i = code_points.size() - tail; i < code_points.size(); ++i) {
    AppendUtf8(code_points[i], &out);
  }
  return out;
}

std::size_t TSvgText::Length(const std::string& text) {
  return Decode(text).size();
}

std::vector<char32_t> TSvgText::CodePoints(const std::string& text) {
  return Decode(text);
}

std::string TSvgText::FromCodePoints(const std::vector<char32_t>& code_points) {
  std::string out;
  for (char32_t c : code_points) AppendUtf8(c, &out);
  return out;
}
