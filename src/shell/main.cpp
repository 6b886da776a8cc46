#include "shell/shell.h"

int main() { return shell::RunProgram(nullptr); }
