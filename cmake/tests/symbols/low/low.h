/* Declares two plain int functions; lowValue builds its result on lowHelper. */
int lowValue();
int lowHelper();
