/*
 * Gathers counts, texture names and size from a loaded model once, and prints them as a two-column
 * text panel together with the state of the view. The facts keep plain numbers and stored names;
 * labels and wording follow Settings.english at each drawing. The panel is built as a list of rows
 * first, because the darkened backing needs their number before any text is printed.
 */
#include "inspect/facts_panel.h"

#include <sys/stat.h>

#include <GL/gl.h>

#include <algorithm>
#include <cstdio>

#include "inspect/file_help.h"
#include "inspect/model_fit.h"
#include "model/model.h"
#include "platform/files.h"
#include "state/globals.h"
#include "view/bitmap_font.h"

namespace {

const int firstRow = 2;
const int labelColumn = 3;
const int valueColumn = 22;
// The panel's text is cut at the right edge of the text space, and at this many names.
const size_t widestValue = 72 - valueColumn;
const size_t namesShown = 8;

// Searches the list from its start, so names keep the order in which materials first mention them.
void addOnce(std::vector<std::string>& names, const char* name) {
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
}

// The dots count toward the limit of 50: a text of 51 characters becomes its first 47 and three
// dots.
std::string cut(const std::string& text) {
    return text.size() <= widestValue ? text : text.substr(0, widestValue - 3) + "...";
}

std::string number(long long value) { return std::to_string(value); }

// Four significant digits, so 123456 prints as 1.235e+05. A number takes at most 11 characters,
// three with their separators 39, which fits both the buffer and the value column uncut.
std::string sizeText(const double size[3]) {
    char text[96];
    std::snprintf(text, sizeof text, "%.4g x %.4g x %.4g", size[0], size[1], size[2]);
    return text;
}

// The labels are held as bare pointers, so they must outlive the row; string literals do. Rows
// that continue a list have empty labels.
struct Row {
    const char* english;
    const char* slovak;
    std::string value;
};

// The labelled row holds the full count even when the names are cut short: 11 names give the
// count, 8 names and a row of dots, while exactly 8 get no dots.
void addNames(std::vector<Row>& rows, const char* english, const char* slovak,
              const std::vector<std::string>& names) {
    rows.push_back(Row{english, slovak, number((long long)names.size())});
    for (size_t i = 0; i < names.size() && i < namesShown; ++i)
        rows.push_back(Row{"", "", cut(names[i])});
    if (names.size() > namesShown) rows.push_back(Row{"", "", "..."});
}

}  // namespace

ModelFacts factsOf(const std::string& path, const Model& model, const FitAccumulator& box) {
    ModelFacts facts;
    facts.fileName = platform::fileNameOf(path);
    struct stat status;
    // When stat fails, the size stays 0 and the other facts are still filled in.
    if (stat(path.c_str(), &status) == 0) facts.fileBytes = status.st_size;
    const ModelData& data = model.modelData;
    // A negative count is raised to 0 before the cast, which would turn it into a huge number; the
    // vector's size then bounds the index.
    size_t objects = std::min(size_t(std::max(data.objectCount, 0)), data.objects.size());
    for (size_t i = 0; i < objects; ++i) {
        const MeshObject& object = data.objects[i];
        facts.faces += object.faces ? object.numFaces : 0;
        // An object without vertices has already added its faces, and still counts as an object.
        if (!object.verts) continue;
        // With 10 vertices of which 2 are copies, the file stored 8 and 10 are drawn.
        facts.vertices += object.numVerts - object.copiedVerts;
        facts.drawnVertices += object.numVerts;
    }
    facts.objects = (long long)objects;
    facts.materials = (long long)data.materials.size();
    box.size(facts.size);
    for (size_t i = 0; i < data.materials.size(); ++i) {
        const char* name = data.materials[i].textureFile;
        if (!name[0]) continue;
        // Textures are matched to materials by index. A material past the end of materialTextures,
        // or one whose texture name is 0, counts as missing.
        bool found = i < model.materialTextures.size() && model.materialTextures[i].name != 0;
        addOnce(found ? facts.texturesFound : facts.texturesMissing, name);
    }
    return facts;
}

void drawFactsPanel(BitmapFont& font, const ModelFacts& facts, const ViewFacts& view) {
    std::vector<Row> rows;
    rows.push_back(Row{"File:", "Subor:", cut(facts.fileName)});
    if (facts.problem != ModelLoadProblem::None) {
        rows.push_back(Row{"Problem:", "Problem:", loadProblemText(facts.problem)});
    } else {
        rows.push_back(Row{"Bytes:", "Bajty:", number(facts.fileBytes)});
        rows.push_back(Row{"Objects:", "Objekty:", number(facts.objects)});
        rows.push_back(Row{"Faces:", "Plochy:", number(facts.faces)});
        const char* drawn = Settings.english ? ", drawn " : ", kreslenych ";
        rows.push_back(Row{"Vertices:", "Vrcholy:", number(facts.vertices) + drawn + number(facts.drawnVertices)});
        rows.push_back(Row{"Materials:", "Materialy:", number(facts.materials)});
        addNames(rows, "Textures found:", "Najdene textury:", facts.texturesFound);
        addNames(rows, "Textures missing:", "Chybajuce textury:", facts.texturesMissing);
        rows.push_back(Row{"Size (X Y Z):", "Rozmer (X Y Z):", sizeText(facts.size)});
    }
    rows.push_back(Row{"Up axis:", "Os nahor:", view.yUp ? "Y" : "Z"});
    const char* camera = view.flying ? (Settings.english ? "fly" : "letiaca")
                                     : (Settings.english ? "orbit" : "otacajuca");
    const char* projection = view.orthographic
                                 ? (Settings.english ? "orthographic" : "kolmy priemet")
                                 : (Settings.english ? "perspective" : "perspektiva");
    rows.push_back(Row{"Camera:", "Kamera:", std::string(camera) + ", " + projection});
    // Drawn before the text, which it would otherwise darken too, and after the last row is added,
    // as the height comes from their number.
    darkenPanelRows(20, 795, firstRow, int(rows.size()));
    int row = firstRow;
    for (const Row& line : rows) {
        font.print(labelColumn, row, Settings.english ? line.english : line.slovak, 0);
        font.print(valueColumn, row, line.value.c_str(), 1);
        ++row;
    }
}
