*GRAVEL,Gravel bed
; a comment
0, 0,0, .1,.1, .05,-.05
45, 0,0, 0,.125
*EMPTY
*BRICK,Brick
0, 0,0, 0,.25
90, 0,0, .25,.25, .25,-.25
