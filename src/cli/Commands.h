#pragma once

#include "cli/Arguments.h"

// The commands of pellmora-cli. Each returns the exit status of a success (0) and throws
// on failure: UsageError for wrong usage, anything else for a failure.
namespace pellmora::cli {

int create(const Arguments& arguments);
int list(const Arguments& arguments);
int show(const Arguments& arguments);
int copy(const Arguments& arguments);
int add(const Arguments& arguments);
int edit(const Arguments& arguments);
int remove(const Arguments& arguments);
int generate(const Arguments& arguments);
int oneTimeCode(const Arguments& arguments);
int health(const Arguments& arguments);
int importFile(const Arguments& arguments);
int exportFile(const Arguments& arguments);

// Runs the command the arguments name.
int run(const Arguments& arguments);

} // namespace pellmora::cli
