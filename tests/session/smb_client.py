#!/usr/bin/python3
# A client of an SMB server for the tests: opens files of one share and
# takes byte-range locks on them, one command per line on standard input,
# one answer per line on standard output.
#
#   smb_client.py PORT SHARE
#   open NAME            -> "opened" | "error TEXT"
#   lock OFFSET LENGTH   -> "granted" | "conflict" | "error TEXT"   (exclusive, fails at once)
#   unlock OFFSET LENGTH -> "unlocked" | "error TEXT"
#   close                -> "closed"
#   quit                 -> "bye", and the connection ends
#
# The LOCK request is built from the library's SMB2 structures: its own
# lock() joins the lock elements as str, which fails under Python 3.
import sys

from impacket import smb3structs as smb2
from impacket.nt_errors import STATUS_SUCCESS
from impacket.smbconnection import SMBConnection

STATUS_LOCK_NOT_GRANTED = 0xC0000055
STATUS_FILE_LOCK_CONFLICT = 0xC0000054
READ_WRITE = 0x0012019F  # read, write, append, attributes, EAs, read control, synchronize
SHARE_ALL = 0x7


def main():
    port, share = int(sys.argv[1]), sys.argv[2]
    connection = SMBConnection("127.0.0.1", "127.0.0.1", sess_port=port, timeout=5)
    connection.login("", "")
    tree = connection.connectTree(share)
    server = connection.getSMBServer()
    file_id = None

    def lock(offset, length, flags):
        element = smb2.SMB2_LOCK_ELEMENT()
        element["Offset"] = offset
        element["Length"] = length
        element["Flags"] = flags
        element["Reserved"] = 0
        request = smb2.SMB2Lock()
        request["FileID"] = file_id
        request["LockCount"] = 1
        request["LockSequence"] = 0
        request["Locks"] = element.getData()
        packet = server.SMB_PACKET()
        packet["Command"] = smb2.SMB2_LOCK
        packet["TreeID"] = tree
        packet["Data"] = request
        return server.recvSMB(server.sendSMB(packet))["Status"]

    print("ready", flush=True)
    for line in sys.stdin:
        words = line.split()
        if not words:
            continue
        try:
            if words[0] == "open":
                file_id = connection.openFile(tree, words[1], desiredAccess=READ_WRITE, shareMode=SHARE_ALL)
                answer = "opened"
            elif words[0] == "lock":
                status = lock(int(words[1]), int(words[2]),
                              smb2.SMB2_LOCKFLAG_EXCLUSIVE_LOCK | smb2.SMB2_LOCKFLAG_FAIL_IMMEDIATELY)
                if status == STATUS_SUCCESS:
                    answer = "granted"
                elif status in (STATUS_LOCK_NOT_GRANTED, STATUS_FILE_LOCK_CONFLICT):
                    answer = "conflict"
                else:
                    answer = "error status 0x%08X" % status
            elif words[0] == "unlock":
                status = lock(int(words[1]), int(words[2]), smb2.SMB2_LOCKFLAG_UNLOCK)
                answer = "unlocked" if status == STATUS_SUCCESS else "error status 0x%08X" % status
            elif words[0] == "close":
                connection.closeFile(tree, file_id)
                file_id = None
                answer = "closed"
            elif words[0] == "quit":
                print("bye", flush=True)
                break
            else:
                answer = "error unknown command " + words[0]
        except Exception as e:  # the test reads the reason
            answer = "error " + str(e).replace("\n", " ")
        print(answer, flush=True)
    connection.close()


if __name__ == "__main__":
    main()
