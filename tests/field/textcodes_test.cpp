// textcodes_test.cpp - "${" codes in game texts: heroes' and party members'
// names, global variables and script strings, and the codes left as they are
#include "field/textcodes.h"

#include <gtest/gtest.h>

#include "field/fieldhooks.h"
#include "field/party.h"
#include "field/plotstrings.h"
#include "foundation/gamestate.h"
#include "foundation/services.h"
#include "gamedata/herodefs.h"
#include "support/fieldstate.h"

namespace {

struct ScriptError {
    std::string message;
    int level;
};
std::vector<ScriptError> script_errors;

class TextCodes : public FieldTest {
protected:
    void SetUp() override {
        FieldTest::SetUp();
        script_errors.clear();
        gen[genMaxHero] = 2;
        for (int id : {0, 1, 2}) {
            HeroDef h;
            h.name = std::string("Def") + char('A' + id);
            saveherodata(h, id);
        }
        field_script_hooks.read_global = [](int32_t n) { return n == 0 ? 77 : n == 5 ? -12 : n == 16383 ? 9 : 0; };
        field_script_hooks.scripterr = [](const std::string& m, int level) { script_errors.push_back({m, level}); };
    }
    static void put(int slot, int hero_id, const std::string& name) {
        hero[size_t(slot)] = hero_id + 1;
        names[size_t(slot)] = name;
    }
};

TEST_F(TextCodes, Table) {
    put(2, 0, "Brynn");  // hero 0, renamed by the player
    put(5, 1, "Cato");   // hero 1, in the reserve
    put(0, 2, "Dana");   // hero 2 leads the caravan
    plotstrings[3].text = "str ${V0}";
    struct Case {
        const char* text;
        int width;
        const char* expanded;
    };
    const Case cases[] = {
        {"Hi ${H0}!", 0, "Hi Brynn!"},        // the slot's name, not the definition's
        {"${h0} and ${H1}", 0, "Brynn and Cato"},
        {"${P2}|${P5}|${P6}", 0, "Brynn|Cato|"},  // slot 6 is empty
        {"${P40}", 0, "${P40}"},              // slots from 40 on stay in the text
        {"${C0},${C1},${c2}", 0, "Dana,Brynn,"},  // the third hero stands in the reserve
        {"${V0} ${V5} ${V16383} ${V16384}", 0, "77 -12 9 "},
        {"${V00}", 0, "77"},
        {"${V 5}", 0, "-12"},                 // leading blanks
        {"${V-1}", 0, "${V-1}"},
        {"${Vabc}", 0, "${Vabc}"},
        {"${V 0}", 0, "${V 0}"},              // a zero written otherwise than as zeros
        {"${V99999999999}", 0, "${V99999999999}"},  // does not fit 32 bits
        {"${V2147483647}", 0, ""},   // beyond the globals
        {"${V} ${H0} x}", 0, "${V} ${H0} x}"},  // ${V} pairs with the last "}"
        {"${V} x} ${H0}", 0, "${V} x} Brynn"},
        {"${H0 no close", 0, "${H0 no close"},
        {"${X1} ${H1}", 0, "${X1} Cato"},      // an unknown letter stays, the search goes on
        {"${S3}", 0, "str ${V0}"},             // not expanded again
        {"${H0}${H0}${H0}${H0}${H0}${H0}${H0}${H0}", 38, "BrynnBrynnBrynnBrynnBrynnBrynnBrynnBry"},
        {"$${H1}}", 0, "$Cato}"},
        {"", 0, ""},
        {"$", 5, "$"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(field_expand_text_codes(c.text, c.width), c.expanded) << c.text;
    EXPECT_TRUE(script_errors.empty());
}

TEST_F(TextCodes, HeroesOutsideThePartyTakeTheirDefinitionsName) {
    EXPECT_EQ(field_expand_text_codes("${H1}/${H2}", 0), "DefB/DefC");
    const std::string before = read_log();
    EXPECT_EQ(field_expand_text_codes("[${H3}]", 0), "[]") << "no such hero: no name";
    EXPECT_EQ(read_log(), before) << "and nothing is looked for";
}

TEST_F(TextCodes, ABadScriptStringIsAScriptErrorAndGivesNothing) {
    plotstrings[99].text = "last";
    EXPECT_EQ(field_expand_text_codes("<${S999}><${s99}>", 0), "<><last>");
    ASSERT_EQ(script_errors.size(), 1u);
    EXPECT_EQ(script_errors[0].message, "${S#} text box insert: invalid string ID 999");
    EXPECT_EQ(script_errors[0].level, 4);
}

TEST_F(TextCodes, MenuCaptionsReachTheFieldsExpansionThroughTheHook) {
    put(1, 0, "Brynn");
    field_hooks.expand_text_codes = field_expand_text_codes;
    EXPECT_EQ(expand_text_codes("To ${P1}", 0), "To Brynn");
    EXPECT_EQ(expand_text_codes("To ${P1}", 4), "To B");
    field_hooks.expand_text_codes = nullptr;
}

}  // namespace
