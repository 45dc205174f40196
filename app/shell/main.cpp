// QuillonOrbis: the main program.
#include "kvnStartup.h"

int main(int argc, char** argv)
{
  return kvnRunQuillonOrbis(argc, argv);
}
