// The reference pages of the help against the program's own tables: every row of the expression
// function table has an entry on the page "functions" or "dates", and every record of Vuro's
// built-in table one on "vuro_functions" (scripts/mkhelp.py writes those pages from the tables;
// this catches a table that changed without the pages being written again).
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "engine/expr/exprfcn.h"
#include "harness.h"
#include "vuro/compiler/bitab.h"

using namespace dorir;

namespace {

std::string page(const char* rel) {
    std::ifstream in(std::string(DORIR_SYSDIR_DEFAULT) + "ado/base/" + rel, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// An entry shows the call as {cmd:name(} followed by its arguments.
bool has_entry(const std::string& text, const std::string& name) {
    return text.find("{cmd:" + name + "(") != std::string::npos;
}

}  // namespace

TEST(HelpPages, EveryExpressionFunctionHasAnEntry) {
    std::string text = page("f/functions.kvhlp") + page("d/dates.kvhlp");
    ASSERT_FALSE(text.empty());
    std::vector<fcnrowdf> rows = expr_fcnrows();
    ASSERT_GT(rows.size(), 250u);
    for (const fcnrowdf& r : rows) EXPECT_TRUE(has_entry(text, r.name)) << r.name << "() has no entry";
}

TEST(HelpPages, EveryVuroBuiltinHasAnEntry) {
    std::string text = page("v/vuro_functions.kvhlp");
    ASSERT_FALSE(text.empty());
    int n = 0;
    for (int i = 0; bi_record(i).name[0]; i++, n++)
        EXPECT_TRUE(has_entry(text, bi_record(i).name)) << bi_record(i).name << "() has no entry";
    EXPECT_GT(n, 400);
}
