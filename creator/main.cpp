/*
 * Hands the program's arguments to runCreator and returns its result.
 */
#include "creatorapp.h"

int main(int argc, char **argv)
{
    return runCreator(argc, argv);
}
