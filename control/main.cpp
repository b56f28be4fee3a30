/*
 * Hands the command line to runControl() and returns its exit code.
 */
#include "controlapp.h"

int main(int argc, char **argv)
{
    return runControl(argc, argv);
}
