// The Debian package of `make deb`, read back with dpkg-deb: its control fields, that it holds
// exactly what `cmake --install` installs under /usr plus the files Debian asks for, stripped
// programs, no maintainer script, readable manual pages, a desktop database that names Vertiko
// for .3ds files, the licence in the copyright file and the metadata, and lintian's verdict.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/package/commands.h"
#include "tests/support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

std::string architecture() {
    std::string out = runCommand("dpkg --print-architecture").out;
    return out.empty() ? out : out.substr(0, out.size() - 1);
}

std::string packageFile() {
    return std::string(DEB_FOLDER) + "/vertiko_" + programVersion(VERTIKO_PROGRAM) + "_" +
           architecture() + ".deb";
}

// The regular files under a folder, as paths relative to it.
std::set<std::string> filesUnder(const std::string& folder) {
    std::set<std::string> files;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(folder, error);
         it != fs::recursive_directory_iterator(); ++it)
        if (it->is_regular_file()) files.insert(fs::relative(it->path(), folder).string());
    return files;
}

// "Key: value" fields of a control file; continuation lines are left out.
std::map<std::string, std::string> controlFields(const std::string& text) {
    std::map<std::string, std::string> fields;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        size_t colon = line.find(": ");
        if (line.empty() || line[0] == ' ' || colon == std::string::npos) continue;
        fields[line.substr(0, colon)] = line.substr(colon + 2);
    }
    return fields;
}

// The package names of a Depends field: "a (>= 1), b | c" gives a, b and c.
std::set<std::string> dependencyNames(const std::string& depends) {
    std::set<std::string> names;
    std::string name;
    bool inName = true;
    for (char c : depends + ",") {
        if (c == ',' || c == '|') {
            if (!name.empty()) names.insert(name);
            name.clear();
            inName = true;
        } else if (c == ' ' || c == '(') {
            inName = inName && name.empty();
        } else if (inName) {
            name += c;
        }
    }
    return names;
}

// The paragraphs of a machine-readable copyright file, each a map of its fields; a field's value
// is its first line's text and then each continuation line, its leading space removed and a
// line of one "." made empty, every line ending in a newline.
std::vector<std::map<std::string, std::string>> copyrightParagraphs(const std::string& text) {
    std::vector<std::map<std::string, std::string>> paragraphs;
    std::istringstream lines(text);
    std::string line, field;
    bool inParagraph = false;
    while (std::getline(lines, line)) {
        if (line.empty()) {
            inParagraph = false;
            continue;
        }
        if (!inParagraph) paragraphs.emplace_back();
        inParagraph = true;
        if (line[0] == ' ' || line[0] == '\t') {
            std::string rest = line.substr(1);
            paragraphs.back()[field] += (rest == "." ? "" : rest) + "\n";
            continue;
        }
        size_t colon = line.find(':');
        field = line.substr(0, colon);
        std::string value = colon == std::string::npos ? "" : line.substr(colon + 1);
        if (!value.empty() && value[0] == ' ') value = value.substr(1);
        paragraphs.back()[field] = value + "\n";
    }
    return paragraphs;
}

// The package unpacked once per test process, the control files in DEBIAN/.
class Package : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder = new TempFolder;
        root = folder->path() + "/root";
        deb = packageFile();
        unpacked = runCommand("dpkg-deb -R " + shellQuoted(deb) + " " + shellQuoted(root));
    }
    static void TearDownTestSuite() {
        delete folder;
        folder = nullptr;
    }
    void SetUp() override {
        ASSERT_EQ(0, unpacked.status) << deb << ": " << unpacked.err;
    }

    static TempFolder* folder;
    static std::string root;
    static std::string deb;
    static CommandRun unpacked;
};

TempFolder* Package::folder = nullptr;
std::string Package::root;
std::string Package::deb;
CommandRun Package::unpacked;

TEST_F(Package, ControlFieldsNameTheProgramItsVersionAndTheLibrariesItRunsOn) {
    std::map<std::string, std::string> fields = controlFields(contentOf(root + "/DEBIAN/control"));
    EXPECT_EQ("vertiko", fields["Package"]);
    EXPECT_EQ(programVersion(VERTIKO_PROGRAM), fields["Version"]);
    EXPECT_EQ(architecture(), fields["Architecture"]);
    EXPECT_EQ("graphics", fields["Section"]);
    EXPECT_NE("", fields["Maintainer"]);
    EXPECT_NE("", fields["Description"]);
    std::set<std::string> depends = dependencyNames(fields["Depends"]);
    // Found by dpkg-shlibdeps in the programs, and those opened at run time.
    for (const char* library : {"libc6", "libstdc++6", "libsdl2-2.0-0", "libx11-6",
                                "libjpeg62-turbo", "libpng16-16", "libegl1", "libgl1",
                                "libgl1-mesa-dri"})
        EXPECT_TRUE(depends.count(library)) << library << " in " << fields["Depends"];
    for (const std::string& name : depends)
        EXPECT_EQ(std::string::npos, name.find("-dev")) << "a development package: " << name;
}

TEST_F(Package, HoldsWhatMakeInstallInstallsUnderUsrAndTheFilesDebianAsksFor) {
    std::string stage = folder->path() + "/stage";
    CommandRun install = runCommand("DESTDIR=" + shellQuoted(stage) + " " +
                                    shellQuoted(CMAKE_COMMAND) + " --install " +
                                    shellQuoted(BUILD_DIR) + " --prefix /usr");
    ASSERT_EQ(0, install.status) << install.err;
    std::set<std::string> expected;
    for (std::string path : filesUnder(stage)) {
        if (path.rfind("usr/share/man/", 0) == 0) path += ".gz";
        expected.insert(path);
    }
    expected.insert("usr/share/doc/vertiko/copyright");
    expected.insert("usr/share/doc/vertiko/changelog.gz");
    std::set<std::string> packed;
    for (const std::string& path : filesUnder(root))
        if (path.rfind("DEBIAN/", 0) != 0) packed.insert(path);
    EXPECT_EQ(expected, packed);
    EXPECT_TRUE(packed.count("usr/share/metainfo/" APP_ID ".metainfo.xml"));

    // dpkg-deb's own listing: every entry under /usr, owned by root.
    CommandRun listing = runCommand("dpkg-deb -c " + shellQuoted(deb));
    ASSERT_EQ(0, listing.status) << listing.err;
    std::istringstream lines(listing.out);
    std::string mode, owner, size, day, time, path;
    int entries = 0;
    while (lines >> mode >> owner >> size >> day >> time >> path) {
        ++entries;
        EXPECT_EQ(0u, path.rfind("./usr/", 0)) << path;
        EXPECT_EQ("root/root", owner) << path;
    }
    EXPECT_GT(entries, int(packed.size()));
}

TEST_F(Package, ItsProgramsAreStrippedAndRun) {
    for (const char* program : {"usr/bin/vertiko", "usr/bin/vertiko-info"}) {
        CommandRun sections = runCommand("readelf -S -W " + shellQuoted(root + "/" + program));
        ASSERT_EQ(0, sections.status) << program << ": " << sections.err;
        EXPECT_EQ(std::string::npos, sections.out.find(".symtab")) << program;
        EXPECT_EQ(std::string::npos, sections.out.find(".debug_")) << program;
        CommandRun help = runCommand(shellQuoted(root + "/" + program) + " --help");
        EXPECT_EQ(0, help.status) << program;
    }
    EXPECT_EQ(programVersion(VERTIKO_PROGRAM), programVersion(root + "/usr/bin/vertiko"));
}

// The icon cache, the desktop and MIME databases and the manual page index are the business of
// the packages that own them, through their triggers: this package brings no script that could
// fail on its own.
TEST_F(Package, BringsNoMaintainerScript) {
    EXPECT_EQ((std::set<std::string>{"control", "md5sums"}), filesUnder(root + "/DEBIAN"));
    CommandRun sums = runCommand("cd " + shellQuoted(root) + " && md5sum --quiet -c DEBIAN/md5sums");
    EXPECT_EQ(0, sums.status) << sums.out << sums.err;
}

TEST_F(Package, ItsManualPagesAreCompressedAndReadWithoutAWarning) {
    for (const char* page : {"vertiko.1.gz", "vertiko-info.1.gz"}) {
        std::string path = root + "/usr/share/man/man1/" + page;
        EXPECT_EQ(0, runCommand("gzip -t " + shellQuoted(path)).status) << page;
        CommandRun man = runCommand("MANWIDTH=80 man --warnings -l " + shellQuoted(path));
        EXPECT_EQ(0, man.status) << page;
        EXPECT_EQ("", man.err) << page;
        EXPECT_NE(std::string::npos, man.out.find("EXIT STATUS")) << page;
    }
}

TEST_F(Package, TheDesktopDatabaseNamesVertikoForBothNamesOfThe3dsType) {
    if (!commandExists("update-desktop-database") || !commandExists("xdg-mime"))
        GTEST_SKIP() << "needs update-desktop-database and xdg-mime";
    std::string applications = root + "/usr/share/applications";
    ASSERT_EQ(0, runCommand("update-desktop-database " + shellQuoted(applications)).status);
    std::string none = folder->path() + "/none";  // no user's or system's choices
    std::string environment = "env -i PATH=/usr/bin:/bin HOME=" + shellQuoted(none) +
                              " XDG_CONFIG_HOME=" + shellQuoted(none) + " XDG_DATA_HOME=" +
                              shellQuoted(none) + " XDG_CONFIG_DIRS=" + shellQuoted(none) +
                              " XDG_DATA_DIRS=" + shellQuoted(root + "/usr/share") + " ";
    for (const char* type : {"image/x-3ds", "application/x-3ds"}) {
        CommandRun query = runCommand(environment + "xdg-mime query default " + type);
        EXPECT_EQ(APP_ID ".desktop\n", query.out) << type << ": " << query.err;
    }
}

// The licence, MIT, as Debian reads it (the copyright file in the machine-readable format: every
// file under MIT, the licence's text in a paragraph of its own, the same words as LICENSE) and
// as software centres read it (the AppStream metadata's project licence).
TEST_F(Package, ItsCopyrightFileAndMetadataNameTheMitLicence) {
    std::vector<std::map<std::string, std::string>> paragraphs =
        copyrightParagraphs(contentOf(root + "/usr/share/doc/vertiko/copyright"));
    ASSERT_GE(paragraphs.size(), 3u);
    EXPECT_EQ("https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n",
              paragraphs[0]["Format"]);
    std::vector<std::string> licences, texts;
    for (auto& paragraph : paragraphs) {
        if (paragraph.count("Files")) {
            EXPECT_EQ("*\n", paragraph["Files"]);
            EXPECT_EQ("2026 the Vertiko authors\n", paragraph["Copyright"]);
            licences.push_back(paragraph["License"]);
        } else if (paragraph.count("License")) {
            texts.push_back(paragraph["License"]);
        }
    }
    EXPECT_EQ(std::vector<std::string>{"MIT\n"}, licences);
    ASSERT_EQ(1u, texts.size());
    std::string licenceFile = contentOf(SOURCE_DIR "/LICENSE");
    EXPECT_NE(std::string::npos, licenceFile.find("Copyright (c) 2026 the Vertiko authors\n"));
    size_t grant = licenceFile.find("Permission is hereby granted");
    ASSERT_NE(std::string::npos, grant) << "LICENSE";
    EXPECT_EQ("MIT\n" + licenceFile.substr(grant), texts[0]);

    std::string metainfo = contentOf(root + "/usr/share/metainfo/" APP_ID ".metainfo.xml");
    std::smatch project, metadata;
    ASSERT_TRUE(std::regex_search(metainfo, project, std::regex("<project_license>([^<]*)<")));
    EXPECT_EQ("MIT", project[1].str());
    ASSERT_TRUE(std::regex_search(metainfo, metadata, std::regex("<metadata_license>([^<]*)<")));
    EXPECT_EQ("CC0-1.0", metadata[1].str());
}

TEST_F(Package, LintianFindsNoErrorAndNoWarning) {
    if (!commandExists("lintian")) GTEST_SKIP() << "needs lintian";
    // lintian leaves files in its temporary folder: it gets one of its own.
    TempFolder lintianTemp;
    CommandRun lintian = runCommand("TMPDIR=" + shellQuoted(lintianTemp.path()) +
                                    " lintian --fail-on error,warning " + shellQuoted(deb));
    EXPECT_EQ(0, lintian.status) << lintian.out << lintian.err;
    EXPECT_EQ(std::string::npos, lintian.out.find("E: ")) << lintian.out;
    EXPECT_EQ(std::string::npos, lintian.out.find("W: ")) << lintian.out;
}

}  // namespace
