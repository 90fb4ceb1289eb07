/*
 * Process entry point: the value run() returns becomes the exit status.
 */
#include "lib/lib.h"

int main() { return tk::lib::run(); }
