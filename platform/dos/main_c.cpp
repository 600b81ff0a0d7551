// A program's main as C has it, extern "C" int main(...): the C++ forms of
// main take their place where the program defines one, this weak one hands
// the command line on to it otherwise. (The DOS build is freestanding, so
// that main is an ordinary C++ function: int main() and int main(int,
// char**) are names of their own.)
extern "C" int c_main(int argc, char** argv) asm("main");

[[gnu::weak]] int main(int argc, char** argv) { return c_main(argc, argv); }
