// moneycommands.h - the script commands that read and change the party's money
#pragma once

// Puts the family's commands into the command table.
void register_money_commands();
