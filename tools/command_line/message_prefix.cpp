/*
 * Puts the prefix before the first character of each line and passes every byte straight to the
 * target: no put area is set, so each character arrives through overflow.
 */
#include "command_line/message_prefix.h"

#include <utility>

LinePrefixBuffer::LinePrefixBuffer(std::streambuf& target, std::string prefix)
    : target_(target), prefix_(std::move(prefix)) {}

LinePrefixBuffer::int_type LinePrefixBuffer::overflow(int_type c) {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    if (atLineStart_ && target_.sputn(prefix_.data(), std::streamsize(prefix_.size())) != std::streamsize(prefix_.size()))
        return traits_type::eof();
    // The next prefix waits for the next character, so a final newline leaves none dangling.
    atLineStart_ = traits_type::to_char_type(c) == '\n';
    return target_.sputc(traits_type::to_char_type(c));
}

int LinePrefixBuffer::sync() { return target_.pubsync(); }
