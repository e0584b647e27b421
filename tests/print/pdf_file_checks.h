#pragma once
// Checks of a written PDF file for the tests: its cross-reference table
// read back and compared with where the objects really are, the stream
// lengths, and the outside tools (qpdf --check, pdftotext) run on it.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace intra::testing {

// What is wrong with the file's structure; empty when nothing is.
inline std::vector<std::string> pdf_structure_problems(const std::string& pdf) {
  std::vector<std::string> problems;
  auto fail = [&](const std::string& what) { problems.push_back(what); };

  std::smatch tail;
  if (!std::regex_search(pdf, tail, std::regex("startxref\n([0-9]+)\n%%EOF\n$"))) {
    fail("no startxref and %%EOF at the end");
    return problems;
  }
  std::size_t at = std::stoull(tail[1]);
  if (pdf.compare(at, 5, "xref\n") != 0) {
    fail("startxref " + std::to_string(at) + " does not point at xref");
    return problems;
  }
  at += 5;
  std::map<int, std::size_t> in_use;
  std::map<int, int> free_next;
  int size_seen = 0;
  while (pdf.compare(at, 8, "trailer\n") != 0) {
    const std::size_t eol = pdf.find('\n', at);
    if (eol == std::string::npos) {
      fail("xref runs to the end of the file");
      return problems;
    }
    int first = 0, count = 0;
    if (std::sscanf(pdf.substr(at, eol - at).c_str(), "%d %d", &first, &count) != 2) {
      fail("bad subsection line at " + std::to_string(at));
      return problems;
    }
    at = eol + 1;
    for (int number = first; number < first + count; ++number, at += 20) {
      const std::string entry = pdf.substr(at, 20);
      if (!std::regex_match(entry, std::regex("[0-9]{10} [0-9]{5} [nf]\r\n"))) {
        fail("bad entry for object " + std::to_string(number) + ": " + entry);
        return problems;
      }
      const std::size_t value = std::stoull(entry.substr(0, 10));
      if (entry[17] == 'n')
        in_use[number] = value;
      else
        free_next[number] = static_cast<int>(value);
      size_seen = std::max(size_seen, number + 1);
    }
  }

  for (const auto& [number, offset] : in_use) {
    const std::string head = std::to_string(number) + " 0 obj\n";
    if (pdf.compare(offset, head.size(), head) != 0) fail("object " + std::to_string(number) + " is not at its offset");
  }
  // Every object of the file is listed.
  const std::regex object_line("(^|\n)([0-9]+) 0 obj\n");
  for (auto it = std::sregex_iterator(pdf.begin(), pdf.end(), object_line); it != std::sregex_iterator(); ++it) {
    const int number = std::stoi((*it)[2]);
    const std::size_t offset = static_cast<std::size_t>(it->position(2));
    if (!in_use.count(number) || in_use[number] != offset) fail("object " + std::to_string(number) + " not listed");
  }
  // The free entries form one list from object 0 back to 0.
  if (!free_next.count(0)) fail("object 0 is not free");
  std::size_t steps = 0;
  for (int number = free_next[0]; number != 0 && steps <= free_next.size(); number = free_next[number], ++steps)
    if (!free_next.count(number)) fail("free list runs to object " + std::to_string(number));
  if (steps + 1 != free_next.size()) fail("free list does not hold every free entry");

  std::smatch size;
  if (!std::regex_search(pdf, size, std::regex("trailer\n<<\n/Size ([0-9]+)\n")) || std::stoi(size[1]) != size_seen)
    fail("trailer /Size is not one more than the highest object");

  // Each stream's /Length counts the bytes between "stream" LF and CR LF "endstream".
  const std::regex stream("/Length *([0-9]+)>>stream\n");
  for (auto it = std::sregex_iterator(pdf.begin(), pdf.end(), stream); it != std::sregex_iterator(); ++it) {
    const std::size_t data = static_cast<std::size_t>(it->position(0) + it->length(0));
    const std::size_t end = pdf.find("\r\nendstream\n", data);
    if (end == std::string::npos || end - data != std::stoull((*it)[1]))
      fail("stream at " + std::to_string(data) + " has a wrong /Length");
  }
  return problems;
}

// Standard output and exit status of a command line (paths quoted by the caller).
struct CommandResult {
  int status = -1;
  std::string output;
};

inline CommandResult run_command(const std::string& command) {
  CommandResult result;
  if (FILE* pipe = ::popen((command + " 2>&1").c_str(), "r")) {
    char buffer[4096];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) result.output.append(buffer, got);
    result.status = ::pclose(pipe);
  }
  return result;
}

inline bool have_program(const std::string& name) {
  return run_command("command -v " + name + " >/dev/null").status == 0;
}

inline std::string quoted(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

// The text pdftotext reads from the file (UTF-8), or nothing when the tool fails.
inline std::optional<std::string> pdf_text(const std::filesystem::path& path) {
  const CommandResult result = run_command("pdftotext -q " + quoted(path) + " -");
  if (result.status != 0) return std::nullopt;
  return result.output;
}

}  // namespace intra::testing
