' SPDX-License-Identifier: MIT
' Prints the digest of "abc" from the class that the ProgID names, and
' nothing else, so that the caller sees which host computed it.
'   cscript //nologo host_digest.vbs
Option Explicit
Dim o
Set o = CreateObject("CorvantaMD5.MD5")
WScript.Echo o.MD5("abc")
