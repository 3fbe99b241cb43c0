#!/bin/sh
# Stands in for the program in the browser's tone test: shows what the server gave it (its
# environment and terminal size), sends a key's bytes back in hex, then sends a short beep and
# an alarm as OSC 7701 sequences, as the program does under QUILLORA_TONES=osc. Its timing is
# the shell's, so the sequences are sent together where the test looks at how they join.
stty raw -echo
printf 'QUILLORA_TONES=%s TERM=%s LANG=%s size=%s\r\n' "$QUILLORA_TONES" "$TERM" "$LANG" "$(stty size)"
printf 'press a key\r\n'
key=$(dd bs=1 count=3 2>/dev/null | od -An -tx1)
printf 'key:%s\r\n' "$key"
printf '\033]7701;440;125\007'
sleep 0.3
# The alarm's two halves in one write: the page must join them however close they come.
printf '\033]7701;440;120\007\033]7701;350;120\007'
sleep 0.24
printf 'tones sent\r\n'
sleep 30
