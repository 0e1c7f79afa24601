/* Drags files onto the window under a point of the screen and drops them there, as a file
 * manager does through the XDND protocol: xdnd-drop X Y FILE...
 * The files go as text/uri-list, one percent-encoded file:// URI per line. */
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

/* The timeout holds for one wait, not the whole run: three waits follow one another, so a run can
   last up to 60 seconds. */
enum { kXdndVersion = 5, kTimeoutMs = 20000 };

/* main fills these before FindTarget and Send use them. WaitFor already runs once the atoms and
   the source window exist, since it compares requests with uriList. */
static Display* display;
static Window source;
static Atom xdndAware, xdndSelection, xdndEnter, xdndPosition, xdndStatus, xdndDrop, xdndFinished,
    xdndLeave, xdndActionCopy, uriList;

static long NowMs(void) {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000L + now.tv_nsec / 1000000L;
}

/* The property's presence decides, whatever its type or value: a missing property still returns
   Success, but with type None. The protocol version the window offers is not read. */
static int IsAware(Window window) {
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = NULL;
    int aware = XGetWindowProperty(display, window, xdndAware, 0, 1, False, AnyPropertyType, &type,
                                   &format, &count, &after, &data) == Success &&
                type != None;
    /* Xlib allocates the returned data, so it has to be freed here on both outcomes. */
    if (data)
        XFree(data);
    return aware;
}

/* The deepest window under the point that takes drops: the program's own window, not the
 * virtual desktop around it. */
static Window FindTarget(int x, int y) {
    Window root = DefaultRootWindow(display), window = root, child, target = None;
    int wx, wy;
    for (;;) {
        /* Each pass goes down one level: the call names the child of `window` that holds the
           point, or None at the bottom. A deeper aware window replaces one found higher up, and
           the root itself is not a candidate. */
        if (!XTranslateCoordinates(display, root, window, x, y, &wx, &wy, &child))
            break;
        if (window != root && IsAware(window))
            target = window;
        if (child == None)
            break;
        window = child;
    }
    return target;
}

/* The percent-encoded file:// URI of an absolute path; unreserved bytes and '/' stay. */
static void AppendUri(char* out, const char* path) {
    static const char hex[] = "0123456789ABCDEF";
    /* Appending starts at the terminating zero, so `out` must hold a string already, if only an
       empty one. */
    char* end = out + strlen(out);
    end += sprintf(end, "file://");
    /* Bytes are read unsigned so that the shift below gives an index from 0 to 15. A space, 0x20,
       becomes %20, and the byte 0xE3 becomes %E3. */
    for (const unsigned char* p = (const unsigned char*)path; *p; ++p) {
        if ((*p >= 'A' && *p <= 'Z') || (*p >= 'a' && *p <= 'z') || (*p >= '0' && *p <= '9') ||
            strchr("-._~/", *p)) {
            *end++ = (char)*p;
        } else {
            *end++ = '%';
            *end++ = hex[*p >> 4];
            *end++ = hex[*p & 15];
        }
    }
    /* The line end also puts back the terminating zero from which the next call continues. */
    strcpy(end, "\r\n");
}

static void Send(Window target, Atom type, long l1, long l2, long l3, long l4) {
    XEvent event;
    memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.window = target;
    event.xclient.message_type = type;
    event.xclient.format = 32;
    /* The first value of each message names the source window, which tells the target whom to
       answer. */
    event.xclient.data.l[0] = (long)source;
    event.xclient.data.l[1] = l1;
    event.xclient.data.l[2] = l2;
    event.xclient.data.l[3] = l3;
    event.xclient.data.l[4] = l4;
    XSendEvent(display, target, False, NoEventMask, &event);
    /* The leave message is followed by an exit that does not close the display, so without this
       flush it could stay in Xlib's buffer. */
    XFlush(display);
}

/* Waits for the next event of `type` (a client message of `message`), answering requests for
 * the dragged data meanwhile. */
static int WaitFor(int type, Atom message, const char* uris, XEvent* out) {
    long deadline = NowMs() + kTimeoutMs;
    while (NowMs() < deadline) {
        /* XNextEvent would block past the deadline on an empty queue, so the queue is polled every
           5 ms instead. */
        if (!XPending(display)) {
            struct timespec pause = {0, 5000000};
            nanosleep(&pause, NULL);
            continue;
        }
        XEvent event;
        XNextEvent(display, &event);
        /* The target fetches the data by a selection request, which can arrive while another event
           is awaited. Left unanswered, it would keep the target from finishing the drop. */
        if (event.type == SelectionRequest) {
            XSelectionRequestEvent* request = &event.xselectionrequest;
            XEvent reply;
            memset(&reply, 0, sizeof reply);
            reply.xselection.type = SelectionNotify;
            reply.xselection.requestor = request->requestor;
            reply.xselection.selection = request->selection;
            reply.xselection.target = request->target;
            reply.xselection.time = request->time;
            /* None tells the requestor that the conversion was refused; it stands for every target
               type but the URI list. */
            reply.xselection.property = None;
            if (request->target == uriList) {
                /* The data must be in the requestor's property before the notification goes out,
                   because the requestor reads it on that signal. */
                XChangeProperty(display, request->requestor, request->property, uriList, 8,
                                PropModeReplace, (const unsigned char*)uris, (int)strlen(uris));
                reply.xselection.property = request->property;
            }
            XSendEvent(display, request->requestor, False, NoEventMask, &reply);
            XFlush(display);
            continue;
        }
        /* Events that do not match are discarded, so a caller must wait for them in the order they
           arrive. `message` counts only for client messages. */
        if (event.type == type &&
            (type != ClientMessage || event.xclient.message_type == message)) {
            *out = event;
            return 1;
        }
    }
    return 0;
}

int main(int argc, char** argv) {
    if (argc < 4) {
        fprintf(stderr, "usage: xdnd-drop X Y FILE...\n");
        return 2;
    }
    display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "xdnd-drop: no display\n");
        return 1;
    }
    const int x = atoi(argv[1]), y = atoi(argv[2]);
    /* The buffer is zeroed so that the first AppendUri finds an empty string to extend. */
    char* uris = calloc(1, 16 * 4096 * (size_t)argc);
    for (int i = 3; i < argc; ++i)
        AppendUri(uris, argv[i]);

    xdndAware = XInternAtom(display, "XdndAware", False);
    xdndSelection = XInternAtom(display, "XdndSelection", False);
    xdndEnter = XInternAtom(display, "XdndEnter", False);
    xdndPosition = XInternAtom(display, "XdndPosition", False);
    xdndStatus = XInternAtom(display, "XdndStatus", False);
    xdndDrop = XInternAtom(display, "XdndDrop", False);
    xdndFinished = XInternAtom(display, "XdndFinished", False);
    xdndLeave = XInternAtom(display, "XdndLeave", False);
    xdndActionCopy = XInternAtom(display, "XdndActionCopy", False);
    uriList = XInternAtom(display, "text/uri-list", False);

    /* The window is never mapped; it serves as the drag's identity and as owner of the selection.
       Property events must be selected before the change below, or its notification would not
       come. */
    source = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    XSelectInput(display, source, PropertyChangeMask);
    /* A server time stamp for the selection, taken from a property change of our own. */
    XChangeProperty(display, source, XA_WM_NAME, XA_STRING, 8, PropModeReplace,
                    (const unsigned char*)"xdnd-drop", 9);
    XEvent event;
    if (!WaitFor(PropertyNotify, None, uris, &event))
        return 1;
    const Time time = event.xproperty.time;
    /* Ownership comes before the enter message, so that the target can ask for the data at any
       point of the drag. */
    XSetSelectionOwner(display, xdndSelection, source, time);

    const Window target = FindTarget(x, y);
    if (target == None) {
        fprintf(stderr, "xdnd-drop: no window takes drops at %d,%d\n", x, y);
        return 1;
    }
    /* The version sits in the top byte, so 5 gives 0x05000000. The lowest bit stays clear, which
       says that the types are listed in the message itself, here just one. */
    Send(target, xdndEnter, (long)kXdndVersion << 24, (long)uriList, 0, 0);
    /* The point is packed into one value, x in the upper half: 100,50 gives 100 * 65536 + 50 =
       6553650. */
    Send(target, xdndPosition, 0, ((long)x << 16) | y, (long)time, (long)xdndActionCopy);
    if (!WaitFor(ClientMessage, xdndStatus, uris, &event)) {
        fprintf(stderr, "xdnd-drop: no answer from window 0x%lx\n", target);
        return 1;
    }
    /* Bit 0 of the status says whether the target would accept a drop here. After a refusal the
       drag ends with a leave message instead of a drop. */
    if (!(event.xclient.data.l[1] & 1)) {
        Send(target, xdndLeave, 0, 0, 0, 0);
        fprintf(stderr, "xdnd-drop: window 0x%lx refuses the drop\n", target);
        return 1;
    }
    Send(target, xdndDrop, 0, (long)time, 0, 0);
    /* The URI list is normally handed over during this wait, so `uris` and the source window must
       last until it returns. */
    if (!WaitFor(ClientMessage, xdndFinished, uris, &event)) {
        fprintf(stderr, "xdnd-drop: the drop was not finished\n");
        return 1;
    }
    XCloseDisplay(display);
    free(uris);
    return 0;
}
