*GOOD,Fine
45, 0,0, 0,.5, .25,-.25
*NAN,Not a number
0, 0,0, 0,nan
*HUGE,Too large
0, 0,0, 0,1e999
*FLAT,No distance apart
0, 0,0, 1,0, .5,-.5
*AB,control
0, 0,0, 0,1
*../ESCAPE,parent
0, 0,0, 0,1
