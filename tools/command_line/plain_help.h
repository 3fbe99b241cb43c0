#pragma once
// The tool's --help in plain words: an option's value is shown by the word the option gives for
// it (FILE, DATE, NAME), never by the parser's own type names and checks (TEXT, INT in [...]).
#include <CLI/CLI.hpp>

#include <memory>

// A formatter that shows an option's value word (its option_text) and nothing else after it.
class PlainHelp : public CLI::Formatter {
public:
    std::string make_option_opts(const CLI::Option* option) const override;
};

// The formatter for the tool and every command of it, with plain headings.
std::shared_ptr<PlainHelp> MakePlainHelp();
