/*
 * Passes control straight to run_application, which ends the process itself.
 */
#include "src/lib/run_application.h"

int main(int argc, char** argv) { zib::run_application(argc, argv); }
