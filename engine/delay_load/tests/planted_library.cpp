// A library that is not the system's, left beside the test program under a name the program
// delay-loads: what a planted DLL would be. Its one function answers what no failure gives.

extern "C" __declspec(dllexport) int plantedAnswer() { return 42; }
