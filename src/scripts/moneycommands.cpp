// moneycommands.cpp
#include "scripts/moneycommands.h"

#include <algorithm>
#include <cstdint>

#include "field/party.h"
#include "scripts/commandtable.h"
#include "scripts/scriptstate.h"

namespace {

// Money is worked out in 64 bits and kept within 0..kMaxGold, as every
// other path that changes it does: a script's amount may be anything.
int32_t bounded_gold(int64_t amount) { return int32_t(std::clamp<int64_t>(amount, 0, kMaxGold)); }

void get_money() { gold = bounded_gold(int64_t(gold) + script_args[0]); }
void lose_money() { gold = bounded_gold(int64_t(gold) - script_args[0]); }

void pay_money() {
    const int64_t left = int64_t(gold) - script_args[0];
    if (left < 0) return;  // 0: not paid
    gold = bounded_gold(left);
    script_command_result = -1;
}

void party_money() { script_command_result = gold; }

void set_money() {
    if (script_args[0] < 0) return;
    gold = bounded_gold(script_args[0]);
}

const ScriptCommandEntry kMoneyCommands[] = {
    {20, get_money, 1, "getmoney"},
    {21, lose_money, 1, "losemoney"},
    {22, pay_money, 1, "paymoney"},
    {249, party_money, 0, "partymoney"},
    {250, set_money, 1, "setmoney"},
};

}  // namespace

void register_money_commands() { register_command_family(kMoneyCommands); }
