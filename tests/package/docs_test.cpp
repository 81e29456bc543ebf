// The manual pages, the AppStream metadata and the README: man reads each page without a
// warning, a page and its program's --help name the same options, appstreamcli accepts the
// metadata, and all of them agree with the programs on the version and with the desktop entry
// on the file types; the README's links reach its headings and files.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/package/commands.h"

namespace {

// Compares the installed documentation with what the programs themselves print. Manual pages are
// read as roff source, split into sections, stripped of escapes and searched for option names,
// which are then held against the output of --help. The metadata and the desktop entry are
// searched with regular expressions, and versions are taken from the running program. The paths
// and the application id are macros that the build has to define. The option comparison is itself
// tested on a small made-up usage and page.
const std::string manFolder = MAN_FOLDER;

// Both pages are in manual section 1: "vertiko" gives vertiko.1 in the manual folder.
std::string page(const std::string& name) { return manFolder + "/" + name + ".1"; }

// The page's text with the escapes that stand in option names undone: "\-" is "-", font changes
// (\fB, \f(CW, \f[B]), "\c" and "\&" are nothing.
std::string plainRoff(const std::string& source) {
    // The bracket and parenthesis forms must come before the single character, since alternatives
    // are tried from left to right. Otherwise \f(CW would lose only "\f(" and leave "CW" in the
    // text.
    static const std::regex fonts(R"(\\f(\[[^\]]*\]|\(..|.))");
    static const std::regex nothing(R"(\\[c&])");
    std::string text = std::regex_replace(source, fonts, "");
    text = std::regex_replace(text, nothing, "");
    // Traced on \fB\-\-up\fR: removing the fonts leaves \-\-up, and this step turns it into --up.
    return std::regex_replace(text, std::regex(R"(\\-)"), "-");
}

// The page's sections by name (.SH NAME, .SH "EXIT STATUS"), each with its source lines.
std::map<std::string, std::string> sectionsOf(const std::string& source) {
    std::map<std::string, std::string> sections;
    std::istringstream lines(source);
    std::string line, current;
    while (std::getline(lines, line)) {
        // Lines before the first .SH belong to no section and are dropped. Subsection headings do
        // not match and stay in the text of their section.
        if (line.rfind(".SH ", 0) == 0) {
            current = line.substr(4);
            // Takes off both quotes: "EXIT STATUS" is 13 characters with them, and 11 are kept
            // from position 1.
            if (current.size() > 1 && current.front() == '"') current = current.substr(1, current.size() - 2);
            // Creates the entry even if no line follows, so a heading without text is present but
            // empty.
            sections[current];
        } else if (!current.empty()) {
            sections[current] += line + "\n";
        }
    }
    return sections;
}

// Each option the text names: "--name", a bare "--" and a one-letter "-x", each standing alone.
std::set<std::string> optionsNamedIn(const std::string& text) {
    // The character before an option is consumed but the one after it is only looked at. In "--a
    // --b" the single space can therefore still introduce the second option. A hyphen inside a
    // word, as in vertiko-info, has a letter before it and does not count, and "--up=y" ends at
    // the equals sign.
    static const std::regex option(
        R"((?:^|[\s\[(|,"])(--[A-Za-z0-9][A-Za-z0-9-]*|--|-[A-Za-z])(?=$|[\s\]),|=.:;"]))");
    std::set<std::string> names;
    // Group 1 leaves out the character in front, so "[--up" is stored as "--up".
    for (std::sregex_iterator it(text.begin(), text.end(), option), end; it != end; ++it)
        names.insert((*it)[1].str());
    return names;
}

// The tag lines of a section's tagged paragraphs: the line after each .TP.
std::string itemTags(const std::string& section) {
    std::istringstream lines(section);
    std::string line, tags;
    bool tagNext = false;
    while (std::getline(lines, line)) {
        // The flag still describes the previous line here; it is renewed only afterwards, so the
        // .TP line itself is not collected. The comparison is exact, so only a bare .TP introduces
        // a tag.
        if (tagNext) tags += line + "\n";
        tagNext = line == ".TP";
    }
    return tags;
}

// What keeps a usage text and a page apart: each option the usage names that is no item of the
// page's OPTIONS, and each option the page's SYNOPSIS or OPTIONS name, or a long option it names
// anywhere, that the usage does not name.
std::vector<std::string> optionMismatches(const std::string& usage, const std::string& source) {
    // The map is a modifiable copy because looking up a missing section by [] inserts an empty
    // one. A page without OPTIONS thus has no items, and each option of the usage is reported.
    std::map<std::string, std::string> sections = sectionsOf(source);
    std::set<std::string> usageOptions = optionsNamedIn(usage);
    // Only tag lines count as items. An option mentioned just in the running text of OPTIONS is
    // not considered documented.
    std::set<std::string> items = optionsNamedIn(plainRoff(itemTags(sections["OPTIONS"])));
    std::set<std::string> named =
        optionsNamedIn(plainRoff(sections["SYNOPSIS"] + sections["OPTIONS"]));
    // Outside SYNOPSIS and OPTIONS only long options count, since the examples may call other
    // programs: the -p of "mkdir -p" has two characters and is skipped, as is a bare "--".
    for (const std::string& option : optionsNamedIn(plainRoff(source)))
        if (option.size() > 2) named.insert(option);
    std::vector<std::string> mismatches;
    // Without this, an empty usage and a page naming no options would agree and the check would
    // pass on nothing.
    if (usageOptions.empty()) mismatches.push_back("the usage names no option");
    for (const std::string& option : usageOptions)
        if (!items.count(option)) mismatches.push_back(option + " is in the usage, not an item of OPTIONS");
    for (const std::string& option : named)
        if (!usageOptions.count(option)) mismatches.push_back(option + " is in the page, not in the usage");
    return mismatches;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

struct Program {
    std::string name;
    std::string path;
};

const Program programs[] = {{"vertiko", VERTIKO_PROGRAM}, {"vertiko-info", INFO_PROGRAM}};

TEST(ManualPages, ManReadsEachWithoutAWarning) {
    for (const Program& program : programs) {
        // The fixed width makes the result independent of the terminal, and -l reads the given
        // file instead of searching the installed pages. Warnings arrive on standard error, which
        // is why it must be empty.
        CommandRun run = runCommand("MANWIDTH=80 man --warnings -l " + shellQuoted(page(program.name)));
        EXPECT_EQ(0, run.status) << program.name;
        EXPECT_EQ("", run.err) << program.name;
        // Guards against a run that succeeds but renders nothing.
        EXPECT_NE(std::string::npos, run.out.find("NAME")) << program.name << ": " << run.out;
    }
}

TEST(ManualPages, EachHasTheSectionsAUserLooksFor) {
    struct Case {
        std::string program;
        std::vector<std::string> sections;
    } cases[] = {
        {"vertiko", {"NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "KEYS", "SETTINGS FILE",
                     "EXIT STATUS", "ENVIRONMENT", "FILES", "EXAMPLES", "SEE ALSO"}},
        {"vertiko-info", {"NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "EXIT STATUS",
                          "ENVIRONMENT", "FILES", "EXAMPLES", "SEE ALSO"}},
    };
    for (const Case& c : cases) {
        std::map<std::string, std::string> sections = sectionsOf(contentOf(page(c.program)));
        // A missing section and an empty one fail alike, because [] gives an empty string for an
        // unknown name.
        for (const std::string& name : c.sections)
            EXPECT_FALSE(sections[name].empty()) << c.program << " has no section " << name;
        std::string exitStatus = itemTags(sections["EXIT STATUS"]);
        // The line end is part of the search, so ".B 1" is not satisfied by a status such as 10.
        for (const char* status : {".B 0\n", ".B 1\n", ".B 2\n"})
            EXPECT_NE(std::string::npos, exitStatus.find(status)) << c.program << ": " << status;
    }
    std::map<std::string, std::string> viewer = sectionsOf(contentOf(page("vertiko")));
    EXPECT_NE(std::string::npos, itemTags(viewer["ENVIRONMENT"]).find("XDG_CONFIG_HOME"));
    EXPECT_NE(std::string::npos, itemTags(viewer["FILES"]).find("/vertiko/init.txt"));
    for (const char* key : {"width", "height", "colorbit", "fullscreen", "language"})
        EXPECT_NE(std::string::npos, itemTags(viewer["SETTINGS FILE"]).find(key)) << key;
}

TEST(ManualPages, TheUsageTextAndThePageNameTheSameOptions) {
    for (const Program& program : programs) {
        CommandRun help = runCommand(shellQuoted(program.path) + " --help");
        // Stops the whole test, since comparing the page with a failed program's output would only
        // list false mismatches.
        ASSERT_EQ(0, help.status) << program.name << ": " << help.err;
        std::vector<std::string> mismatches = optionMismatches(help.out, contentOf(page(program.name)));
        EXPECT_TRUE(mismatches.empty()) << program.name << ":\n" << joined(mismatches);
    }
}

TEST(ManualPages, TheOptionComparisonFindsWhatOneSideLacks) {
    const std::string usage =
        "Usage: p [--up y|z] [-j N] FILE\n  --help     print this\n  --up y|z   the axis\n"
        "  -j N       jobs (--up=z works too)\n  --         the end\n";
    // Agrees with the usage above although it writes the options in several roff forms. The "mkdir
    // -p" in EXAMPLES is there on purpose: it must not be reported as an option of the program.
    const std::string agreeing =
        ".SH SYNOPSIS\n.SY p\n.OP \\-\\-up y|z\n.OP \\-j N\n.YS\n.SH OPTIONS\n"
        ".TP\n.B \\-\\-help\nPrint.\n.TP\n\\fB\\-\\-up\\fR \\fIy|z\\fR\nAxis.\n"
        ".TP\n.BI \\-j \" N\"\nJobs.\n.TP\n.B \\-\\-\nThe end.\n"
        ".SH EXAMPLES\n.EX\nmkdir \\-p out; p \\-\\-up=y a.3ds\n.EE\n";
    EXPECT_TRUE(optionMismatches(usage, agreeing).empty()) << joined(optionMismatches(usage, agreeing));

    // Each case changes the agreeing page in one place by a regex replacement. The first removes
    // only the -j item, and SYNOPSIS still names -j, so exactly one mismatch is due.
    struct Case {
        const char* fault;
        std::string page;
        std::string mismatch;
    } cases[] = {
        {"an option of the usage is no item",
         std::regex_replace(agreeing, std::regex("\\.TP\n\\.BI \\\\-j \" N\"\nJobs\\.\n"), ""),
         "-j is in the usage, not an item of OPTIONS"},
        {"the synopsis names an option the usage lacks",
         std::regex_replace(agreeing, std::regex("\\.YS"), ".OP \\-\\-quiet\n.YS"),
         "--quiet is in the page, not in the usage"},
        {"an example uses a long option the usage lacks",
         std::regex_replace(agreeing, std::regex("a\\.3ds"), "\\-\\-sheet a.3ds"),
         "--sheet is in the page, not in the usage"},
    };
    // Compares the complete list, so an additional mismatch fails the case as well as a missing
    // one.
    for (const Case& c : cases)
        EXPECT_EQ(joined({c.mismatch}), joined(optionMismatches(usage, c.page))) << c.fault;
}

TEST(ManualPages, TheirVersionIsTheProgramsVersion) {
    std::string version = programVersion(VERTIKO_PROGRAM);
    // programVersion gives an empty string on failure; going on would search the pages for a
    // header with no version in it.
    ASSERT_FALSE(version.empty());
    for (const Program& program : programs) {
        // Only the first 200 bytes are searched, so a version mentioned further down does not
        // count. The closing quote in the search keeps 1.2 from matching 1.2.3.
        std::string header = contentOf(page(program.name)).substr(0, 200);
        EXPECT_NE(std::string::npos, header.find("\"Vertiko " + version + "\"")) << header;
    }
}

// Returns the first group of each match in text order with duplicates kept, so the pattern must
// contain a capturing group. Comparing the result with a one-element list therefore also requires
// that there is exactly one match.
std::vector<std::string> allMatches(const std::string& text, const std::string& pattern) {
    std::vector<std::string> found;
    // Needs a name of its own, because the iterators keep a pointer to the regex while they run.
    std::regex expression(pattern);
    for (std::sregex_iterator it(text.begin(), text.end(), expression), end; it != end; ++it)
        found.push_back((*it)[1].str());
    return found;
}

TEST(AppStreamMetadata, PassesTheValidator) {
    // With --no-net the validator does not try the links, so the test needs no network.
    CommandRun run = runCommand("appstreamcli validate --no-net " + shellQuoted(METAINFO_FILE));
    EXPECT_EQ(0, run.status) << run.out << run.err;
}

TEST(AppStreamMetadata, NamesTheDesktopEntryItsFileTypesAndTheProgramsVersion) {
    std::string metainfo = contentOf(METAINFO_FILE);
    ASSERT_FALSE(metainfo.empty()) << METAINFO_FILE;
    EXPECT_EQ(std::vector<std::string>{APP_ID}, allMatches(metainfo, "<id>([^<]*)</id>"));
    // Adjacent literals are joined at compile time, so APP_ID has to be a string literal and not a
    // variable.
    EXPECT_EQ(std::vector<std::string>{APP_ID ".desktop"},
              allMatches(metainfo, "<launchable type=\"desktop-id\">([^<]*)</launchable>"));
    // Exactly one release entry is accepted, and it must carry the program's current version.
    EXPECT_EQ(std::vector<std::string>{programVersion(VERTIKO_PROGRAM)},
              allMatches(metainfo, "<release version=\"([^\"]*)\""));
    std::vector<std::string> images = allMatches(metainfo, "<image[^>]*>(https://[^<]*)</image>");
    ASSERT_EQ(1u, images.size()) << metainfo;
    EXPECT_EQ("/showcase.png", images[0].substr(images[0].rfind('/'))) << "the README's first picture";

    std::vector<std::string> provided = allMatches(metainfo, "<mediatype>([^<]*)</mediatype>");
    // The first type follows "MimeType=" and the others a semicolon: "MimeType=a/b;c/d;" gives a/b
    // and c/d. The slash required inside a type keeps out semicolon lists of plain words.
    std::vector<std::string> opened =
        allMatches(contentOf(DESKTOP_FILE), "(?:MimeType=|;)([a-z0-9.+-]+/[a-z0-9.+-]+)");
    EXPECT_EQ(std::set<std::string>(opened.begin(), opened.end()),
              std::set<std::string>(provided.begin(), provided.end()));
    // Names the two types outright, because the comparison above would also hold if both files
    // listed none.
    EXPECT_EQ((std::set<std::string>{"application/x-3ds", "image/x-3ds"}),
              std::set<std::string>(provided.begin(), provided.end()));
}

// The anchor a Markdown heading gets: its text in lower case, without the characters that are
// neither letters, digits, spaces, "-" nor "_", each space made "-" ("What `data/` holds" is
// "what-data-holds").
std::string headingAnchor(const std::string& heading) {
    std::string anchor;
    for (char c : heading) {
        if (c == ' ') anchor += '-';
        else if (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_')
            anchor += char(std::tolower(static_cast<unsigned char>(c)));
    }
    return anchor;
}

// Each link and image of a Markdown text, outside its code blocks, that leads nowhere: an
// anchor ("#name") no heading has, or a relative path that is no file or folder under folder.
std::vector<std::string> brokenLinks(const std::string& markdown, const std::string& folder) {
    std::set<std::string> anchors;
    std::vector<std::string> targets;
    static const std::regex heading(R"(^#{1,6} +(.*?) *$)");
    static const std::regex link(R"(\]\(([^()\s]+)\))");
    std::istringstream lines(markdown);
    std::string line;
    bool fenced = false;
    while (std::getline(lines, line)) {
        size_t text = line.find_first_not_of(' ');
        if (text != std::string::npos && line.compare(text, 3, "```") == 0) fenced = !fenced;
        if (fenced || line.rfind("    ", 0) == 0) continue;
        std::smatch match;
        if (std::regex_match(line, match, heading)) anchors.insert(headingAnchor(match[1].str()));
        for (std::sregex_iterator it(line.begin(), line.end(), link), end; it != end; ++it)
            targets.push_back((*it)[1].str());
    }
    std::vector<std::string> broken;
    for (const std::string& target : targets) {
        if (target.find("://") != std::string::npos) continue;
        if (target[0] == '#' ? !anchors.count(target.substr(1))
                             : !std::filesystem::exists(folder + "/" + target))
            broken.push_back(target);
    }
    return broken;
}

TEST(Readme, ItsLinksReachItsHeadingsAndFiles) {
    std::string readme = contentOf(SOURCE_DIR "/README.md");
    ASSERT_FALSE(readme.empty());
    EXPECT_EQ("", joined(brokenLinks(readme, SOURCE_DIR)));
    // The AppStream metadata's screenshot is the README's first picture, and the licence is
    // linked.
    std::smatch picture;
    ASSERT_TRUE(std::regex_search(readme, picture, std::regex(R"(!\[[^\]]*\]\(([^)]*)\))")));
    EXPECT_EQ("docs/showcase.png", picture[1].str());
    EXPECT_NE(std::string::npos, readme.find("](LICENSE)"));
}

TEST(Readme, TheLinkCheckFindsWhatLeadsNowhere) {
    const std::string markdown =
        "# Title\n\n## What `data/` holds\n\nSee [it](#what-data-holds), [the title](#title),\n"
        "![a picture](docs/showcase.png) and [none](#no-such-heading), [gone](docs/gone.png).\n"
        "\n  ```\n  [in code](#not-checked)\n  ```\n    [indented](#not-checked-either)\n"
        "[a page](https://example.org/#anything)\n";
    EXPECT_EQ(joined({"#no-such-heading", "docs/gone.png"}), joined(brokenLinks(markdown, SOURCE_DIR)));
}

}  // namespace
