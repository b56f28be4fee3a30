/*
 * Passes the command line to runDesigner and returns its exit code.
 */
#include "designerapp.h"

int main(int argc, char **argv)
{
    return runDesigner(argc, argv);
}
