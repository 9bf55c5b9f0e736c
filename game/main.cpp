// The program the player starts. Start-up arrives with the front end; until
// then it only reports that it has nothing to run.
#include <cstdio>

int main() {
    std::fputs("game: no front end is built into this program yet\n", stderr);
    return 1;
}
