// kvnModelConvert: one model file converted into another from the command line.
#include "kvnModelConvert.h"

int main(int argc, char** argv)
{
  return kvnRunModelConvert(argc, argv);
}
