"""What PELTRAX and NWSIM write under DOS, byte for byte (CR LF, bell)."""

USAGE = (b"PELTRAX V1.1\r\n"
         b"Usage : PELTRAX D:[=PATH]\r\n"
         b" or   : PELTRAX [D:=]PATH\r\n"
         b" or   : PELTRAX -DEL [D:]\r\n"
         b" or   : PELTRAX ? [D:]")
REFUSAL = b"\r\nWrong NetWare Shell Version\r\n\x07"
ASSIGNED = b"Assign root successfull\r\n"
DELETED = b"Delete root successfull\r\n"
NO_ROOT = b"No root assigned"
INSTALLED = b"NWSIM installed: NetWare shell 3.26\r\n"


def depth(n):
    return b"You are %d level(s) below the assigned root" % n
