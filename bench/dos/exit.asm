; Ends at once with exit code 0: what starting a DOS program costs.
        org 100h
        mov ax, 4C00h
        int 21h
