/* A window with one multi-line EDIT control, for measuring how the edit control answers keys.
 * editbox.exe IN OUT: the control starts with the text of IN (UTF-8), caret at 0; F12 writes its
 * text (UTF-8) and then a line "start end" of its selection to OUT.
 * Build: x86_64-w64-mingw32-gcc -municode -mwindows -o editbox.exe editbox.c */
#include <windows.h>
#include <stdio.h>

/* Runs a bare edit control as an oracle: text goes in from a file, keys act on it, and F12 writes
   out what they made of it. wWinMain loads the text, builds the frame and the control, then puts
   keyed in front of the control's own procedure. Keys pass through keyed to editProc, apart from
   F12, which ends in dump. The three statics carry the control, its old procedure and the output
   name to these callbacks, so they must be set before the message loop runs. */
static HWND edit;
static WNDPROC editProc;
static const wchar_t *outName;

static void dump(void)
{
    int length = GetWindowTextLengthW(edit);
    wchar_t *text = HeapAlloc(GetProcessHeap(), 0, (length + 1) * sizeof(wchar_t));
    GetWindowTextW(edit, text, length + 1);
    int bytes = WideCharToMultiByte(CP_UTF8, 0, text, length, NULL, 0, NULL, NULL);
    char *utf8 = HeapAlloc(GetProcessHeap(), 0, bytes + 1);
    WideCharToMultiByte(CP_UTF8, 0, text, length, utf8, bytes, NULL, NULL);
    DWORD start = 0, end = 0;
    /* The positions count UTF-16 units of the control's text, not bytes of the UTF-8 written above
       them: after "ä" the caret is at 1, though two bytes were written. */
    SendMessageW(edit, EM_GETSEL, (WPARAM)&start, (LPARAM)&end);
    FILE *out = _wfopen(outName, L"wb");
    fwrite(utf8, 1, bytes, out);
    fprintf(out, "\n%lu %lu\n", start, end);
    fclose(out);
}

static LRESULT CALLBACK keyed(HWND hwnd, UINT msg, WPARAM w, LPARAM l)
{
    if (msg == WM_KEYDOWN && w == VK_F12) {
        dump();
        return 0;
    }
    return CallWindowProcW(editProc, hwnd, msg, w, l);
}

static LRESULT CALLBACK frame(HWND hwnd, UINT msg, WPARAM w, LPARAM l)
{
    switch (msg) {
    case WM_SIZE:
        MoveWindow(edit, 0, 0, LOWORD(l), HIWORD(l), TRUE);
        return 0;
    case WM_SETFOCUS:
        SetFocus(edit);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(hwnd, msg, w, l);
}

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE prev, LPWSTR cmd, int show)
{
    (void)prev; (void)cmd;
    int argc;
    wchar_t **argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (argc < 3)
        return 2;
    outName = argv[2];
    FILE *in = _wfopen(argv[1], L"rb");
    static char utf8[65536];
    /* A missing IN gives n = 0 and so an empty control; a longer file is cut at 65535 bytes. UTF-8
       never decodes to more UTF-16 units than it has bytes, so the terminator below stays inside
       the array. */
    size_t n = in ? fread(utf8, 1, sizeof utf8 - 1, in) : 0;
    if (in)
        fclose(in);
    static wchar_t text[65536];
    int length = MultiByteToWideChar(CP_UTF8, 0, utf8, (int)n, text, 65535);
    text[length] = 0;

    WNDCLASSW wc = {0};
    wc.lpfnWndProc = frame;
    wc.hInstance = instance;
    wc.lpszClassName = L"EditBoxFrame";
    wc.hCursor = LoadCursor(NULL, IDC_ARROW);
    RegisterClassW(&wc);
    HWND hwnd = CreateWindowW(L"EditBoxFrame", L"editbox", WS_OVERLAPPEDWINDOW, 0, 0, 700, 500, NULL, NULL,
        instance, NULL);
    edit = CreateWindowW(L"EDIT", L"", WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL | ES_MULTILINE
        | ES_AUTOHSCROLL | ES_AUTOVSCROLL, 0, 0, 700, 500, hwnd, NULL, instance, NULL);
    /* Zero lifts the default limit on typed text to the control's maximum. */
    SendMessageW(edit, EM_SETLIMITTEXT, 0, 0);
    SetWindowTextW(edit, text);
    editProc = (WNDPROC)SetWindowLongPtrW(edit, GWLP_WNDPROC, (LONG_PTR)keyed);
    ShowWindow(hwnd, show);
    SetFocus(edit);
    MSG msg;
    while (GetMessageW(&msg, NULL, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}
