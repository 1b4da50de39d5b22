'''A scripted fprintd for the fingerprint tests, served by python-dbusmock.

Parameters (JSON): "device" (false: no reader at all), "fingers" (the enrolled fingers),
"statuses" (what every verify reports, in order; empty: the verify never ends), "claimed"
(another program holds the reader). The control interface lets a test change the fingers
and the statuses, and ask whether the reader is still claimed.
'''

import dbus
import dbusmock.mockobject
from gi.repository import GLib

BUS_NAME = 'net.reactivated.Fprint'
MAIN_OBJ = '/net/reactivated/Fprint/Manager'
MAIN_IFACE = 'net.reactivated.Fprint.Manager'
SYSTEM_BUS = True

DEVICE_PATH = '/net/reactivated/Fprint/Device/0'
DEVICE_IFACE = 'net.reactivated.Fprint.Device'
CONTROL_IFACE = 'org.pellmora.FprintdMock'
ERROR = 'net.reactivated.Fprint.Error.'


def fail(name, message):
    raise dbus.exceptions.DBusException(message, name=ERROR + name)


def get_default_device(manager):
    if not manager.has_device:
        fail('NoSuchDevice', 'No devices available')
    return dbus.ObjectPath(DEVICE_PATH)


def list_enrolled_fingers(device, _user):
    if not device.fingers:
        fail('NoEnrolledPrints', 'Failed to discover prints')
    return dbus.Array(device.fingers, signature='s')


def claim(device, _user):
    if device.claimed:
        fail('AlreadyInUse', 'Device was already claimed')
    device.claimed = True


def release(device):
    if not device.claimed:
        fail('ClaimDevice', 'Device was not claimed before use')
    device.claimed = False


def verify_start(device, _finger):
    if not device.claimed:
        fail('ClaimDevice', 'Device was not claimed before use')
    if device.verifying:
        fail('AlreadyInUse', 'Verification already in progress')
    device.verifying = True
    statuses = list(device.statuses)

    def report():
        for index, status in enumerate(statuses):
            device.EmitSignal(DEVICE_IFACE, 'VerifyStatus', 'sb',
                              [status, index == len(statuses) - 1])
        return False

    # After the reply, as the real daemon reports a finger only after it has started.
    GLib.idle_add(report)


def verify_stop(device):
    if not device.verifying:
        fail('NoActionInProgress', 'No verification in progress')
    device.verifying = False


def set_fingers(device, fingers):
    device.fingers = [str(finger) for finger in fingers]


def set_statuses(device, statuses):
    device.statuses = [str(status) for status in statuses]


def load(mock, parameters):
    parameters = parameters or {}
    mock.has_device = parameters.get('device', True)
    mock.AddMethod(MAIN_IFACE, 'GetDefaultDevice', '', 'o', get_default_device)
    mock.AddObject(DEVICE_PATH, DEVICE_IFACE, {'name': 'Scripted reader'}, [
        ('ListEnrolledFingers', 's', 'as', list_enrolled_fingers),
        ('Claim', 's', '', claim),
        ('Release', '', '', release),
        ('VerifyStart', 's', '', verify_start),
        ('VerifyStop', '', '', verify_stop),
    ])
    device = dbusmock.mockobject.objects[DEVICE_PATH]
    device.fingers = list(parameters.get('fingers', ['right-index-finger']))
    device.statuses = list(parameters.get('statuses', ['verify-match']))
    device.claimed = parameters.get('claimed', False)
    device.verifying = False
    device.AddMethods(CONTROL_IFACE, [
        ('SetFingers', 'as', '', set_fingers),
        ('SetStatuses', 'as', '', set_statuses),
        ('IsClaimed', '', 'b', lambda self: self.claimed),
        ('IsVerifying', '', 'b', lambda self: self.verifying),
    ])
