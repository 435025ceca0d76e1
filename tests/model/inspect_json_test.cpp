// lumivar-inspect --json with names that are not UTF-8 beyond a stray byte:
// a strict decoder takes the whole document, and every byte that starts no
// well-formed sequence reads as U+FFFD.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "inspect_run.h"
#include "support/temp_dir.h"

namespace {

const std::string kReplacement = "\xEF\xBF\xBD";  // U+FFFD

std::string times(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

TEST(InspectJson, BadUtf8InNamesComesOutAsReplacementCharactersAStrictDecoderTakes) {
    const struct Case {
        const char* what;
        std::string bytes;  // inside the names
        std::string reads;  // as decoded
    } cases[] = {
        {"an encoded surrogate", "\xED\xA0\x80", times(kReplacement, 3)},
        {"an overlong slash", "\xC0\xAF", times(kReplacement, 2)},
        {"an overlong three-byte form", "\xE0\x80\xAF", times(kReplacement, 3)},
        {"past U+10FFFF", "\xF4\x90\x80\x80", times(kReplacement, 4)},
        {"well-formed text stays", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x99\x82",
         "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x99\x82"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        // The texture's name holds the bytes inside; the object's name ends
        // with them and then a sequence cut short by the end of the name.
        dir.write("odd.ase", "*MATERIAL_LIST {\n*MATERIAL 0 {\n*MAP_DIFFUSE {\n*BITMAP \"a" + c.bytes +
                                 "b.bmp\"\n}\n}\n}\n*GEOMOBJECT {\n\t*NODE_NAME \"n" + c.bytes + "\xE2\x82\"\n}\n");
        const Outcome run = inspect("--json --no-textures " + dir.path() + "/odd.ase");
        ASSERT_EQ(run.status, 0) << run.out;
        nlohmann::json report;
        try {
            report = nlohmann::json::parse(run.out);
        } catch (const nlohmann::json::exception& e) {
            FAIL() << e.what() << "\n" << run.out;
        }
        EXPECT_EQ(report["textures"][0]["path"].get<std::string>(), dir.path() + "/a" + c.reads + "b.bmp");
        EXPECT_EQ(report["objects"][0]["name"].get<std::string>(), "n" + c.reads + times(kReplacement, 2));
    }
}

}  // namespace
