/*
 * Replaces CLI11's text after an option's name with the option's own word, and builds the
 * formatter with renamed headings and a 26-column left side.
 */
#include "command_line/plain_help.h"

std::string PlainHelp::make_option_opts(const CLI::Option* option) const {
    return option->get_option_text().empty() ? std::string() : " " + option->get_option_text();
}

std::shared_ptr<PlainHelp> MakePlainHelp() {
    auto help = std::make_shared<PlainHelp>();
    help->label("Positionals", "Arguments");
    help->label("SUBCOMMAND", "COMMAND");
    help->column_width(26);
    return help;
}
