#!/bin/sh
# Stands in for the program in the server's tests of clients that misbehave. Raw terminal, no
# echo; the first key chooses what it does:
#   e  echoes every byte back (a session that must stay responsive beside the others)
#   f  writes output without end (for a client that reads nothing)
#   s  waits a second, then keeps the next 262144 bytes in received-PID, and says "got all"
#      (for a client that sends faster than the program reads)
stty raw -echo
printf 'ready\r\n'
mode=$(dd bs=1 count=1 2>/dev/null)
case "$mode" in
  e) exec cat ;;
  f) exec yes 'output without end, for a client that reads nothing at all' ;;
  s) sleep 1
     head -c 262144 > "received-$$"
     printf 'got all\r\n'
     sleep 30 ;;
esac
