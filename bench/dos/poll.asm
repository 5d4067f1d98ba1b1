; Waits TICKS timer ticks (18.2 a second) polling the keyboard and the BIOS
; tick count without a pause, as a program waiting for a key does, then ends.
; A key ends it early.
        org 100h
%ifndef TICKS
%define TICKS 182
%endif
        mov ah, 0
        int 1Ah                 ; cx:dx = ticks since midnight
        mov bx, dx
again:  mov ah, 1
        int 16h                 ; a key in the buffer?
        jnz done
        mov ah, 0
        int 1Ah
        mov ax, dx
        sub ax, bx
        cmp ax, TICKS
        jb again
done:   mov ax, 4C00h
        int 21h
