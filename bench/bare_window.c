/* The yardstick for bench/idle-cpu: a bare 640 x 480 SDL window that does
   nothing but poll its events sixty times a second until it is closed. */
#include <SDL.h>

int main(int argc, char** argv) {
    (void)argc;
    (void)argv;
    if (SDL_Init(SDL_INIT_VIDEO) < 0) return 1;
    if (!SDL_SetVideoMode(640, 480, 32, SDL_HWSURFACE | SDL_DOUBLEBUF)) return 1;
    SDL_WM_SetCaption("Bare window", NULL);
    for (;;) {
        SDL_Event event;
        while (SDL_PollEvent(&event))
            if (event.type == SDL_QUIT) {
                SDL_Quit();
                return 0;
            }
        SDL_Delay(1000 / 60);
    }
}
