// reloadfixture.h - a fresh tree document with a root named "root" per test
#pragma once
#include <string>

#include "foundation/reload.h"
#include "support/tempdir.h"

class ReloadDocTest : public TempDirTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // True when the debug log holds text.
    bool logged(const std::string& text) const;
    ReloadDocument* doc = nullptr;
    ReloadNode* root = nullptr;
};
