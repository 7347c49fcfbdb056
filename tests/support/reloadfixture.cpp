// reloadfixture.cpp
#include "support/reloadfixture.h"

#include "foundation/filelayer.h"
#include "foundation/reloadnodes.h"

void ReloadDocTest::SetUp() {
    TempDirTest::SetUp();
    doc = CreateDocument();
    root = CreateNode(doc, "root");
    SetRootNode(doc, root);
}

void ReloadDocTest::TearDown() {
    FreeDocument(doc);
    doc = nullptr;
    root = nullptr;
    // A test that made the file layer fail must not leave it failing.
    fail_nth_file_write(0);
    fail_nth_file_close(0);
    TempDirTest::TearDown();
}

bool ReloadDocTest::logged(const std::string& text) const { return read_log().find(text) != std::string::npos; }
