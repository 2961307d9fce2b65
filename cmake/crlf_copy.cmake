# cmake -DINPUT=<file> -DOUTPUT=<file> -P crlf_copy.cmake: writes INPUT to OUTPUT with every
# line ended by CR LF, as Notepad and cmd.exe want a text file and a batch file.
file(READ "${INPUT}" text)
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE "${OUTPUT}" "${text}")
