#!/usr/bin/python3
# SPDX-License-Identifier: Apache-2.0
"""A stand-in for the system's disk service (UDisks2) on a private bus, for tests.

It knows one block device. ResolveDevice finds it by path; OpenDevice opens it as root
the way the real service does after polkit allowed it, and hands the descriptor over.
Every OpenDevice call is logged as one line "OpenDevice <mode> flags=<n>". While the file
<log>.refuse exists, OpenDevice answers as when the user dismissed the permission prompt.
While <log>.prompt exists, the policy wants to ask the user: a call that does not allow
interactive authorization is answered as polkit's answer makes UDisks2 answer it, one that
allows it is opened as when the user said yes.
"""
import argparse
import os

import dbus
import dbus.mainloop.glib
import dbus.service
from gi.repository import GLib

BLOCK_PATH = '/org/freedesktop/UDisks2/block_devices/tarvin_test'


class NotAuthorized(dbus.exceptions.DBusException):
    _dbus_error_name = 'org.freedesktop.UDisks2.Error.NotAuthorizedDismissed'


class NotAuthorizedCanObtain(dbus.exceptions.DBusException):
    _dbus_error_name = 'org.freedesktop.UDisks2.Error.NotAuthorizedCanObtain'


class Manager(dbus.service.Object):
    def __init__(self, bus, device):
        super().__init__(bus, '/org/freedesktop/UDisks2/Manager')
        self.device = device

    @dbus.service.method('org.freedesktop.UDisks2.Manager', in_signature='a{sv}a{sv}', out_signature='ao')
    def ResolveDevice(self, devspec, options):
        if str(devspec.get('path', '')) == self.device:
            return [dbus.ObjectPath(BLOCK_PATH)]
        return dbus.Array([], signature='o')


class Block(dbus.service.Object):
    def __init__(self, bus, device, log):
        super().__init__(bus, BLOCK_PATH)
        self.device = device
        self.log = log

    @dbus.service.method('org.freedesktop.UDisks2.Block', in_signature='sa{sv}', out_signature='h',
                         message_keyword='message')
    def OpenDevice(self, mode, options, message):
        flags = int(options.get('flags', 0))
        with open(self.log, 'a') as log:
            log.write('OpenDevice %s flags=%d\n' % (mode, flags))
        if os.path.exists(self.log + '.refuse'):
            raise NotAuthorized('Not authorized to perform operation')
        if os.path.exists(self.log + '.prompt') and not message.get_allow_interactive_authorization():
            raise NotAuthorizedCanObtain('Authentication is required')
        access = {'r': os.O_RDONLY, 'w': os.O_WRONLY, 'rw': os.O_RDWR}[str(mode)]
        fd = os.open(self.device, access | (flags & os.O_EXCL) | os.O_CLOEXEC)
        try:
            return dbus.types.UnixFd(fd)
        finally:
            os.close(fd)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--address', required=True)
    parser.add_argument('--device', required=True)
    parser.add_argument('--log', required=True)
    args = parser.parse_args()
    dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
    bus = dbus.bus.BusConnection(args.address)
    objects = [Manager(bus, args.device), Block(bus, args.device, args.log)]
    name = dbus.service.BusName('org.freedesktop.UDisks2', bus)
    with open(args.log + '.ready', 'w'):
        pass
    GLib.MainLoop().run()
    del objects, name


if __name__ == '__main__':
    main()
