// Joining the threads of a layer viewport (its render and joystick threads).
#pragma once

class FCThread;

// Joins a thread of a viewport while serving the messages sent to the
// calling thread meanwhile (a render thread presenting through
// UpdateWindow waits for the paint).
void joinServingSentMessages(FCThread& thread);
