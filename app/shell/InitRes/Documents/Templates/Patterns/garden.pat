; Hatch patterns for garden and site plans (angles in degrees, lengths in drawing units).
*GRAVEL, Gravel bed
0, 0,0, 0.35,0.35, 0.05,-0.3
60, 0.1,0.05, 0.35,0.35, 0.05,-0.3
120, 0.2,0.1, 0.35,0.35, 0.05,-0.3
*LAWN, Lawn
90, 0,0, 0.5,0.5, 0.15,-0.35
80, 0.2,0, 0.5,0.5, 0.12,-0.38
*DECKING, Timber decking
0, 0,0, 0,0.15
90, 0,0, 0.15,1.2, 0.15,-1.05
*PAVING, Square paving slabs
0, 0,0, 0,0.6
90, 0,0, 0,0.6
*MULCH, Bark mulch
30, 0,0, 0.2,0.25, 0.08,-0.17
150, 0.1,0.1, 0.2,0.25, 0.08,-0.17
