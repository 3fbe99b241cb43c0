#pragma once
// The tool's subcommands, each declared beside its folder's units, for main and the tests.
// Each writes its result to out and every problem to err, and returns the exit code: 0 done,
// 1 a problem with a file or its contents.
#include "class/class_commands.h"
#include "import/make_command.h"
#include "records/records_commands.h"
#include "report/report_command.h"
