/*
 * Checks four text readers: a comma parser, a tab parser, a parser with a chosen separator, and a
 * line reader that can gather several files. A test writes small files into the fixture's writable
 * folder, reads them back by bare name, and compares the rows, the counts and single cells. Bad
 * positions are tried two ways, since the cell getters answer with an empty string where
 * operator[] throws. Reusing one reader for several files shows what a new or failed read does to
 * the earlier content.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/FileUtils.h"
#include "lib/Lib_CsvParser.h"
#include "lib/Lib_ExcelParser.h"
#include "lib/Lib_TxtParser.h"
#include "lib/Lib_TxtReader.h"
#include "tests/support/EngineFixture.h"

using Pelorin::Lib_CsvParser;
using Pelorin::Lib_ExcelParser;
using Pelorin::Lib_TxtParser;
using Pelorin::Lib_TxtReader;
using Rows = std::vector<std::vector<std::string>>;

namespace {

// Fixture files live in the test's own folder, found through the asset roots.
class TextReaders : public fmtest::EngineTest {
protected:
    void SetUp() override {
        fmtest::EngineTest::SetUp();
        eng::FileUtils::getInstance()->setAssetRoots({writable_});
    }
    // Binary mode keeps "\r\n" and "\n" exactly as given on any platform. The temporary stream
    // closes at the end of the statement, so the file is complete before a parser opens it.
    void write(const std::string& name, const std::string& text) {
        std::ofstream(writable_ + "/" + name, std::ios::binary) << text;
    }
    template <class Parser>
    static Rows rowsOf(const Parser& p) {
        // Rows are copied element by element, so the comparison does not depend on the parser's
        // own container type.
        Rows rows;
        for (const auto& row : p.VELDRAN_getKjhgfdContextMap()) rows.emplace_back(row.begin(), row.end());
        return rows;
    }
};

}  // namespace

TEST_F(TextReaders, CsvFields) {
    // In the quoted case the outer quotes go, the comma inside stays and a doubled quote becomes
    // one, giving x,"y" and z. A trailing comma adds no field here, while a leading one adds an
    // empty field.
    struct Case {
        const char* name;
        std::string text;
        Rows rows;
    } cases[] = {
        {"short row padded", "a,b\nc\n", {{"a", "b"}, {"c", ""}}},
        {"quoted comma and quote", "\"x,\"\"y\"\"\",z\n", {{"x,\"y\"", "z"}}},
        {"trailing and leading comma", "a,b,\n,a", {{"a", "b"}, {"", "a"}}},
        {"empty fields", "a,,b", {{"a", "", "b"}}},
        {"CRLF and blank lines", "a\r\n\r\n\nb\r\n", {{"a"}, {"b"}}},
        {"quote left open", "\"ab,c", {{"ab,c"}}},
        {"empty file", "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        write("t.csv", c.text);
        Lib_CsvParser csv;
        ASSERT_TRUE(csv.VELDRAN_parserKjhgfd("t.csv"));
        EXPECT_EQ(rowsOf(csv), c.rows);
        EXPECT_EQ(csv.VELDRAN_getKjhgfdRowCount(), c.rows.size());
        // Short rows are padded, so the first row's width stands for the whole table. The check
        // for empty avoids indexing a table without rows.
        EXPECT_EQ(csv.VELDRAN_getKjhgfdColumnCount(), c.rows.empty() ? 0u : c.rows[0].size());
    }
}

TEST_F(TextReaders, CsvReparseAndBadReads) {
    // The wide file goes first, so a column count left over from it would show as 4 instead of 1.
    write("wide.csv", "a,b,c,d\n");
    write("narrow.csv", "x\ny\n");
    Lib_CsvParser csv;
    ASSERT_TRUE(csv.VELDRAN_parserKjhgfd("wide.csv"));
    ASSERT_TRUE(csv.VELDRAN_parserKjhgfd("narrow.csv"));
    EXPECT_EQ(csv.VELDRAN_getKjhgfdColumnCount(), 1u);
    EXPECT_EQ(rowsOf(csv), (Rows{{"x"}, {"y"}}));
    EXPECT_EQ(csv.VELDRAN_getKjhgfdContext(1, 0), "y");
    // The table is 2 x 1, so these positions are one past the end or one before the start in
    // either direction.
    for (auto rc : {std::pair<int, int>{2, 0}, {0, 1}, {-1, 0}, {0, -1}})
        EXPECT_EQ(csv.VELDRAN_getKjhgfdContext(rc.first, rc.second), "");
    EXPECT_THROW(csv[2], std::out_of_range);

    // A failed read also drops the two rows parsed before it.
    EXPECT_FALSE(csv.VELDRAN_parserKjhgfd("missing.csv"));
    EXPECT_EQ(csv.VELDRAN_getKjhgfdRowCount(), 0u);
    EXPECT_EQ(csv.VELDRAN_getKjhgfdColumnCount(), 0u);
}

TEST_F(TextReaders, TabAndSeparatorTables) {
    // Unlike in the CSV cases, a trailing tab does add an empty field, so the first row has three.
    // Blank lines are skipped.
    write("t.tsv", "a\tb\t\n\nc\t\td\n\n");
    Lib_ExcelParser tsv;
    ASSERT_TRUE(tsv.VELDRAN_parserKjhgfd("t.tsv"));
    EXPECT_EQ(rowsOf(tsv), (Rows{{"a", "b", ""}, {"c", "", "d"}}));
    EXPECT_EQ(tsv.VELDRAN_getKjhgfdRowCount(), 2u);
    EXPECT_EQ(tsv.VELDRAN_getKjhgfdColumnCount(), 3u);
    EXPECT_EQ(tsv.VELDRAN_getKjhgfdContext(1, 2), "d");
    EXPECT_EQ(tsv.VELDRAN_getKjhgfdContext(2, 0), "");
    EXPECT_EQ(tsv.VELDRAN_getKjhgfdContext(0, 3), "");
    EXPECT_THROW(tsv[2], std::out_of_range);

    write("t.txt", "1|2\n3\n");
    // Two blanks in a row enclose an empty field, so this line gives four fields, not three.
    write("b.txt", "1 2  3\n");
    Lib_TxtParser txt;
    ASSERT_TRUE(txt.VELDRAN_parserKjhgfd("t.txt", "|"));
    EXPECT_EQ(rowsOf(txt), (Rows{{"1", "2"}, {"3", ""}}));
    ASSERT_TRUE(txt.VELDRAN_parserKjhgfd("b.txt", ""));  // an empty separator is a blank
    EXPECT_EQ(rowsOf(txt), (Rows{{"1", "2", "", "3"}}));
    EXPECT_FALSE(txt.VELDRAN_parserKjhgfd("missing.txt", "|"));
    EXPECT_EQ(txt.VELDRAN_getKjhgfdRowCount(), 0u);
}

TEST_F(TextReaders, LineReaderKeepsEmptyLinesAndAccumulates) {
    write("one.txt", "a\n\nb");
    write("two.txt", "c\r\n");
    Lib_TxtReader reader;
    ASSERT_TRUE(reader.VELDRAN_readKjhgfd("one.txt", true));
    EXPECT_EQ(reader.VELDRAN_getKjhgfdContexts(), (std::deque<std::string>{"a", "", "b"}));
    EXPECT_EQ(reader.VELDRAN_getKjhgfdLineCount(), 3u);
    EXPECT_EQ(reader.VELDRAN_getKjhgfdLenght(), 4u);

    // With false the new file is appended: 4 + 3 = 7 bytes and 3 + 1 lines. The raw string runs
    // "b" and "c" together, but they stay separate lines, and the line "c" has lost its "\r".
    ASSERT_TRUE(reader.VELDRAN_readKjhgfd("two.txt", false));
    EXPECT_EQ(reader.VELDRAN_getKjhgfdLineCount(), 4u);
    EXPECT_EQ(reader.VELDRAN_getKjhgfdLenght(), 7u);
    EXPECT_EQ(reader.VELDRAN_getKjhgfdContextString(), "a\n\nbc\r\n");
    EXPECT_EQ(reader[3], "c");
    EXPECT_EQ(reader.VELDRAN_getKjhgfdContext(4), "");
    EXPECT_THROW(reader[4], std::out_of_range);

    // Here a failed read leaves the gathered lines alone, unlike in the table parsers.
    EXPECT_FALSE(reader.VELDRAN_readKjhgfd("missing.txt", false));
    EXPECT_EQ(reader.VELDRAN_getKjhgfdLineCount(), 4u);
    // With true the earlier content goes first, leaving one line and the 3 bytes of "c\r\n".
    ASSERT_TRUE(reader.VELDRAN_readKjhgfd("two.txt", true));
    EXPECT_EQ(reader.VELDRAN_getKjhgfdLineCount(), 1u);
    EXPECT_EQ(reader.VELDRAN_getKjhgfdLenght(), 3u);
}
