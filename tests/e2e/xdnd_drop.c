/* Drops a file on an X window the way a file manager does (the XDND
 * protocol), for the end-to-end cases: xdotool moves and clicks but cannot
 * drag a file.
 *
 *   xdnd_drop WINDOW FILE    WINDOW: the X window id; FILE: an absolute path
 *
 * Offers FILE as text/uri-list, moves over the window, drops when the window
 * answers that it takes it, hands over the URI when asked and waits for the
 * window to say it has finished. Exit 0 then; 1 when the window never
 * finished within 20 s (or no display). */
#include <X11/Xlib.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static void sendMessage(Display* display, Window target, Atom type, long l0, long l1, long l2, long l4) {
    XEvent event;
    memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.display = display;
    event.xclient.window = target;
    event.xclient.message_type = type;
    event.xclient.format = 32;
    event.xclient.data.l[0] = l0;
    event.xclient.data.l[1] = l1;
    event.xclient.data.l[2] = l2;
    event.xclient.data.l[3] = CurrentTime;
    event.xclient.data.l[4] = l4;
    XSendEvent(display, target, False, NoEventMask, &event);
    XFlush(display);
}

/* The window asked for the dropped data: the URI goes into its property. */
static void answerRequest(Display* display, const XSelectionRequestEvent* request, Atom uriList, const char* uri) {
    XEvent notify;
    XChangeProperty(display, request->requestor, request->property, uriList, 8, PropModeReplace,
                    (const unsigned char*)uri, (int)strlen(uri));
    memset(&notify, 0, sizeof notify);
    notify.xselection.type = SelectionNotify;
    notify.xselection.requestor = request->requestor;
    notify.xselection.selection = request->selection;
    notify.xselection.target = request->target;
    notify.xselection.property = request->property;
    notify.xselection.time = request->time;
    XSendEvent(display, request->requestor, False, NoEventMask, &notify);
    XFlush(display);
}

int main(int argc, char** argv) {
    const long kVersion = 5;
    Display* display;
    Window target, source, child;
    Atom selection, enter, position, drop, status, finished, copy, uriList;
    char uri[4096];
    int x = 0, y = 0, dropped = 0;
    time_t start;

    if (argc != 3) {
        fprintf(stderr, "usage: xdnd_drop WINDOW FILE\n");
        return 2;
    }
    display = XOpenDisplay(NULL);
    if (!display) return 1;
    target = (Window)strtoul(argv[1], NULL, 0);
    snprintf(uri, sizeof uri, "file://%s\r\n", argv[2]);
    source = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    selection = XInternAtom(display, "XdndSelection", False);
    enter = XInternAtom(display, "XdndEnter", False);
    position = XInternAtom(display, "XdndPosition", False);
    drop = XInternAtom(display, "XdndDrop", False);
    status = XInternAtom(display, "XdndStatus", False);
    finished = XInternAtom(display, "XdndFinished", False);
    copy = XInternAtom(display, "XdndActionCopy", False);
    uriList = XInternAtom(display, "text/uri-list", False);

    XSetSelectionOwner(display, selection, source, CurrentTime);
    sendMessage(display, target, enter, (long)source, kVersion << 24, (long)uriList, 0);
    XTranslateCoordinates(display, target, DefaultRootWindow(display), 10, 10, &x, &y, &child);
    sendMessage(display, target, position, (long)source, 0, ((long)x << 16) | y, (long)copy);

    start = time(NULL);
    while (time(NULL) - start < 20) {
        struct timespec pause = {0, 10 * 1000 * 1000};
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == SelectionRequest) {
                answerRequest(display, &event.xselectionrequest, uriList, uri);
            } else if (event.type == ClientMessage && event.xclient.message_type == status && !dropped) {
                sendMessage(display, target, drop, (long)source, 0, CurrentTime, 0);
                dropped = 1;
            } else if (event.type == ClientMessage && event.xclient.message_type == finished) {
                return 0;
            }
        }
        nanosleep(&pause, NULL);
    }
    fprintf(stderr, "xdnd_drop: the window did not take the drop\n");
    return 1;
}
