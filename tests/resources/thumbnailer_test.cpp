// The thumbnailer entry, read strictly as a desktop-entry style file: one [Thumbnailer Entry]
// group, exactly the keys TryExec, Exec and MimeType, the values file managers need.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Entry {
    std::map<std::string, std::string> values;
    std::vector<std::string> problems;
};

void checkExec(const std::string& exec, std::vector<std::string>& problems) {
    for (size_t at = exec.find('%'); at != std::string::npos; at = exec.find('%', at + 2)) {
        char code = at + 1 < exec.size() ? exec[at + 1] : '\0';
        if (code != 'i' && code != 'o' && code != 's' && code != 'u' && code != '%')
            problems.push_back("Exec has the unknown field code %" + std::string(1, code));
    }
    for (const char* code : {"%i", "%o", "%s"})
        if (exec.find(code) == std::string::npos)
            problems.push_back(std::string("Exec lacks ") + code);
}

void checkMimeTypes(const std::string& list, std::vector<std::string>& problems) {
    static const std::regex mimeList("([a-z0-9.+-]+/[a-z0-9.+-]+;)+");
    if (!std::regex_match(list, mimeList))
        problems.push_back("MimeType is not a list of type/subtype, each ended by ';': " + list);
}

// Parses the text; every departure from the expected form is a problem.
Entry parse(const std::string& text) {
    Entry entry;
    if (text.empty() || text.back() != '\n') entry.problems.push_back("the last line has no end");
    std::istringstream lines(text);
    std::string line;
    bool inGroup = false;
    static const std::regex keyValue("([A-Za-z0-9-]+)=(.*)");
    while (std::getline(lines, line)) {
        std::smatch parts;
        if (line.empty() || line[0] == '#') continue;
        if (line[0] == '[') {
            if (inGroup || line != "[Thumbnailer Entry]")
                entry.problems.push_back("unexpected group: " + line);
            inGroup = true;
        } else if (!inGroup) {
            entry.problems.push_back("a line before the group: " + line);
        } else if (!std::regex_match(line, parts, keyValue)) {
            entry.problems.push_back("not a key=value line: " + line);
        } else if (!entry.values.emplace(parts[1].str(), parts[2].str()).second) {
            entry.problems.push_back("the key comes twice: " + parts[1].str());
        }
    }
    if (!inGroup) entry.problems.push_back("no [Thumbnailer Entry] group");
    for (const auto& [key, value] : entry.values)
        if (key != "TryExec" && key != "Exec" && key != "MimeType")
            entry.problems.push_back("unexpected key: " + key);
    for (const char* key : {"TryExec", "Exec", "MimeType"})
        if (!entry.values.count(key)) entry.problems.push_back(std::string("missing key ") + key);
    if (entry.values.count("Exec")) checkExec(entry.values["Exec"], entry.problems);
    if (entry.values.count("MimeType")) checkMimeTypes(entry.values["MimeType"], entry.problems);
    return entry;
}

std::string joined(const std::vector<std::string>& problems) {
    std::string text;
    for (const std::string& p : problems) text += p + "\n";
    return text;
}

TEST(ThumbnailerEntry, TheInstalledFileIsAStrictEntryWithTheViewersCommand) {
    std::ifstream file(THUMBNAILER_FILE, std::ios::binary);
    ASSERT_TRUE(file) << THUMBNAILER_FILE;
    std::stringstream text;
    text << file.rdbuf();
    Entry entry = parse(text.str());
    EXPECT_TRUE(entry.problems.empty()) << joined(entry.problems);
    EXPECT_EQ(entry.values["TryExec"], "vertiko");
    EXPECT_EQ(entry.values["Exec"], "vertiko --output %o --size %s --background none %i");
    EXPECT_EQ(entry.values["MimeType"], "image/x-3ds;");
}

// The reading above is strict: each of these faults is caught.
TEST(ThumbnailerEntry, TheStrictReadingCatchesBrokenEntries) {
    const std::string good =
        "[Thumbnailer Entry]\nTryExec=vertiko\nExec=vertiko --output %o --size %s %i\n"
        "MimeType=image/x-3ds;\n";
    ASSERT_TRUE(parse(good).problems.empty()) << joined(parse(good).problems);
    struct Case { const char* fault; std::string text; };
    const Case cases[] = {
        {"wrong group", "[Desktop Entry]\nTryExec=vertiko\nExec=vertiko %o %s %i\nMimeType=a/b;\n"},
        {"no group", "TryExec=vertiko\nExec=vertiko %o %s %i\nMimeType=a/b;\n"},
        {"missing key", "[Thumbnailer Entry]\nExec=vertiko %o %s %i\nMimeType=a/b;\n"},
        {"extra key", good + "Name=Vertiko\n"},
        {"key twice", good + "TryExec=vertiko\n"},
        {"space around =", "[Thumbnailer Entry]\nTryExec = vertiko\nExec=v %o %s %i\nMimeType=a/b;\n"},
        {"no %s", "[Thumbnailer Entry]\nTryExec=vertiko\nExec=vertiko %o %i\nMimeType=a/b;\n"},
        {"unknown code", "[Thumbnailer Entry]\nTryExec=v\nExec=v %o %s %i %f\nMimeType=a/b;\n"},
        {"MimeType without ;", "[Thumbnailer Entry]\nTryExec=v\nExec=v %o %s %i\nMimeType=a/b\n"},
        {"no last line end", good.substr(0, good.size() - 1)},
    };
    for (const Case& c : cases) EXPECT_FALSE(parse(c.text).problems.empty()) << c.fault;
}

}  // namespace
